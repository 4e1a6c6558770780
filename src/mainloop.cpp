#include "mainloop_internal.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "input/controls.h"
#include "draw/display.h"
#include "draw/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "input/gamepad.h"
#include "replayview.h"
#include "shell/options.h"
#include "runs/recording.h"
#include "runs/runlog.h"
#include "runs/runtrack.h"
#include "rules/runfacts.h"
#include "shell/settings.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "shell/texture.h"
#include "shell/window.h"
#include "rules/world.h"

namespace {
int unseen = 0;  // 1: a headless replay, whose frames nobody sees
// Passes between two tokens of a replay in the window: about ten moves a
// second at --speed 1.
constexpr int REPLAY_PACE = 6;
}  // namespace

int run_game(int argc, char** argv) {
    int opt = options::parse(argc, argv);
    if (opt == 1) return 0;  // --help or --version said its piece
    if (opt != 0) return opt;
    settings::load(settings::config_path());
    // The command line wins over the file.
    if (options::scale) settings::scale = options::scale;
    if (options::fullscreen) settings::fullscreen = 1;
    if (options::runs) return runlog::print_runs(std::cout, settings::runs_path());
    recording::record rec;
    if (!options::replay.empty() && recording::load(options::replay, &rec) != 0) return 2;
    // Headless, the game's own lines go nowhere; only the end line is printed.
    struct console_back {
        std::streambuf* buf = std::cout.rdbuf();
        ~console_back() {
            std::cout.rdbuf(buf);
            runtrack::end_line_to(nullptr);
        }
    } console;
    std::ostream endout(console.buf);
    unseen = !options::replay.empty() && options::headless;
    if (unseen) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::cout.rdbuf(nullptr);  // every write then fails quietly
    }

    std::cout << "cota start" << std::endl;
    cheats.assign(argv, argv + argc);
    controls::catch_signals();
    if (game::init() != 0) return 1;

    // Nothing can be drawn without the sheets: a missing one, or one smaller
    // than the rectangles drawn from it, ends the start-up (each check says
    // which) rather than drawing from null or past the edge.
    texture::Texture* images = texture::get("images");
    texture::Texture* crown = texture::get("crown");
    SDL_Point sheet = display::sheet_size();
    if (!images || !crown || texture::covers(*images, sheet.x, sheet.y) != 0 ||
        texture::covers(*crown, display::crown.x + display::crown.w, display::crown.y + display::crown.h) != 0) {
        game::quit();
        return 1;
    }
    display::sprites = images->tex;
    display::crownsprite = crown->tex;
    window::set_icon(game::win, crown->path);

    display::camera.w = static_cast<int>(std::ceil(game::width / 12.0));
    display::camera.h = static_cast<int>(std::ceil(game::height / 12.0));

    titlemenu::reset();
    if (!options::replay.empty()) {
        runtrack::start_replay(rec, options::replay);
        runtrack::end_line_to(&endout);
        // A run keyed by what it consumed has no pauses of its own to keep.
        runtrack::replay_pace = options::headless ? 0 : REPLAY_PACE;
        game::frames_per_slot = options::headless ? 0 : options::speed;
        // Every pass steps: a replay has no keys to wake it from a sleep.
        sleep_when_quiet = 0;
        if (!options::headless) replayview::open(options::speed);
    } else {
        runtrack::enabled = settings::record_runs;
    }
    text::use_cache(1);
    loopt();
    runtrack::finish();
    gamepad::close_all();
    text::drop_cache();
    drawlist::forget();
    game::quit();
    // A replay that left its recording has said where, on standard error.
    return unseen && runtrack::out_of_sync_at() >= 0 ? 3 : 0;
}

int sleep_when_quiet = 1;

namespace {

userinput read_window() {
    std::string key = getkey();
    return controls::frame_input(key);
}

}  // namespace

int loopt() {
    const pass_io window = {1, display::flip, read_window, 1};
    while (pass(window) == 0) {
    }
    return 0;
}

int pass(const pass_io& io) {
    if (io.draws) {
        drawlist::begin_frame();
        drawlist::colour(0, 0, 0, 255);
        drawlist::clear();
        draw_scenes();
    }
    io.show();
    for (;;) {
        userinput in = io.read();
        if (controls::filter(in)) return 1;
        // A press without a token or a command key may still change the
        // picture (an overlay opened or closed, the window resized).
        int quiet = in.token.empty() && !controls::stirred(in) && io.sleeps && sleep_when_quiet ? quiet_passes() : 0;
        replayview::step(in);
        if (unseen && runtrack::replay_done()) return 1;
        if (quiet == 0) return 0;
        // Those passes would only wait, redraw this picture (not presented)
        // and step on nothing: sleep through them, the clock counting each.
        for (int slept = game::waitidle(quiet); slept > 0; slept--) display::advance_anim();
    }
}

int quiet_passes() {
    if (drawlist::pending()) return 0;
    if (!scenetable::still(scene::current())) return 0;
    // Just flipped (a whole phase to go): the next pass draws the new phase.
    int left = display::passes_to_flip();
    return left == display::PHASE_PASSES ? 0 : left;
}

void draw_scenes() {
    // Drawing never changes the game, and costs nine tenths of a headless
    // replay's time.
    if (unseen) return;
    // By index: a draw routine never changes the stack, but a copy would
    // hide that if one ever did.
    for (size_t i = 0; i < scene::scenestack.size(); i++) {
        const scenetable::row* r = scenetable::find(scene::scenestack[i]);
        if (r && r->draw) r->draw();
    }
    int bottom = game::height - replayview::draw();
    // A replay that left its recording stops there and says so.
    std::string sync = runtrack::sync_line();
    if (!sync.empty()) {
        drawlist::colour(0, 0, 0, 220);
        SDL_Rect strip = {0, bottom - 12, game::width, 12};
        drawlist::fill(strip);
        text::plain(2, bottom - 10, sync.substr(sync.size() > 52 ? sync.size() - 52 : 0), {255, 120, 120});
    }
}

int step_top(const userinput& in) {
    // A replay hands its own tokens to the steps, not the keyboard's.
    std::string token = runtrack::before_step(in.token, scene::current());
    // A replay may have started its run: the step is the new top scene's.
    const scenetable::row* r = scenetable::find(scene::current());
    int result = 0;
    if (r && r->step) result = token == in.token ? r->step(in) : r->step(userinput(token));
    runtrack::after_step(runfacts::take(), scenetable::aside(scene::current()));
    if (result == scenetable::END_GAME) controls::ending = 1;
    return result;
}

void step_scene(const std::string& key) { step_top(controls::frame_input(key)); }

std::string getkey() {
    std::string key;
    SDL_Event e;
    controls::begin_frame();
    // Drain the whole queue: at most one token a frame, the rest is dropped.
    while (game::pollevent(&e)) {
        if (e.type == SDL_QUIT)
            key = "^q";
        else if (e.type == SDL_KEYDOWN && replayview::press(e.key.keysym.sym, e.key.repeat))
            continue;  // the replay viewer's key, not the game's
        else {
            controls::read(e, key);  // key-down events and gamepads
            if (drawlist::event(e)) text::drop_cache();  // their pixels are gone
        }
    }
    return key;
}
