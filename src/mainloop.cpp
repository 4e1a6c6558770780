#include "mainloop_internal.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "rules/action.h"
#include "input/controls.h"
#include "draw/display.h"
#include "draw/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "input/gamepad.h"
#include "shell/options.h"
#include "runs/recording.h"
#include "runs/runlog.h"
#include "runs/runtrack.h"
#include "rules/runfacts.h"
#include "shell/settings.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/deathsummary.h"
#include "scenes/fade.h"
#include "scenes/helpscreen.h"
#include "scenes/loghistory.h"
#include "scenes/quitask.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"
#include "scenes/spellmenu.h"
#include "scenes/titlemenu.h"
#include "scenes/winscene.h"
#include "shell/texture.h"
#include "shell/window.h"
#include "rules/world.h"

namespace {
int unseen = 0;  // 1: a headless replay, whose frames nobody sees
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
        runtrack::start_replay(rec);
        runtrack::end_line_to(&endout);
        game::frames_per_slot = options::headless ? 0 : options::speed;
        // Every pass steps: a replay has no keys to wake it from a sleep.
        sleep_when_quiet = 0;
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
    return 0;
}

int sleep_when_quiet = 1;

int loopt() {
    for (;;) {
        drawlist::begin_frame();
        drawlist::colour(0, 0, 0, 255);
        drawlist::clear();
        draw_scenes();
        display::flip();
        for (;;) {
            std::string key = getkey();
            if (controls::filter(key)) return 0;
            // A press without a token or a command key may still change the
            // picture (an overlay opened or closed, the window resized).
            int quiet = key.empty() && !controls::stirred() && sleep_when_quiet ? quiet_passes() : 0;
            step_scene(key);
            if (unseen && runtrack::replay_done()) return 0;
            if (quiet == 0) break;
            // Those passes would only wait, redraw this picture (not presented)
            // and step on nothing: sleep through them, the clock counting each.
            for (int slept = game::waitidle(quiet); slept > 0; slept--) display::advance_anim();
        }
    }
}

namespace {

// The game scene also draws the status panel, and with it the spell menu's
// pointer and the aim of the direction chooser above it.
void draw_game() {
    display::draw_gamescene();
    display::draw_spellmenu();
}

struct scene_entry {
    int kind;
    void (*draw)();                       // null: drawn by a scene below it
    int (*step)(const std::string& key);  // the top scene's step, every frame
    // 1 when its step does nothing on an empty token and nothing it draws
    // moves but with the animation phase, so the loop may sleep under it; the
    // fades and the card reward's pulse move every pass.
    int still;
};

const scene_entry SCENES[] = {
    {scene::TITLE, display::draw_titlemenu, titlemenu::step, 1},
    {scene::GAME, draw_game, action::playeraction, 1},
    {scene::SPELLMENU, nullptr, spellmenu::action, 1},
    {scene::CARDPICKER, cardpicker::draw, cardpicker::step, 0},
    {scene::CASTMENU, nullptr, castmenu::step, 1},
    {scene::FADEBLACK, fadeblack::draw, fadeblack::step, 0},
    {scene::FADEWHITE, fadewhite::draw, fadewhite::step, 0},
    {scene::WINSCENE, display::draw_winscene, winscene::step, 1},
    {scene::RUNSVIEW, runsview::draw, runsview::step, 1},
    {scene::DEATHSUMMARY, deathsummary::draw, deathsummary::step, 1},
    {scene::HELP, helpscreen::draw, helpscreen::step, 1},
    {scene::QUITASK, quitask::draw, quitask::step, 1},
    {scene::LOGVIEW, loghistory::draw, loghistory::step, 1},
};

const scene_entry* scene_of(int kind) {
    for (const scene_entry& e : SCENES)
        if (e.kind == kind) return &e;
    return nullptr;
}

}  // namespace

int quiet_passes() {
    if (drawlist::pending()) return 0;
    const scene_entry* e = scene_of(scene::current());
    if (!e || !e->still) return 0;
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
        const scene_entry* e = scene_of(scene::scenestack[i]);
        if (e && e->draw) e->draw();
    }
}

namespace {

// Overlays that only show or ask something stand outside the run: their
// frames are not counted, their keys not recorded, and a replay waits under
// them (and takes the viewer's keys for them).
int outside_run(int kind) {
    for (int k : {scene::HELP, scene::QUITASK, scene::LOGVIEW, scene::RUNSVIEW})
        if (k == kind) return 1;
    return 0;
}

}  // namespace

void step_scene(const std::string& key) {
    // A replay hands its own tokens to the steps, not the keyboard's.
    int top = scene::current();
    std::string token = runtrack::before_step(key, outside_run(top), top == scene::TITLE);
    const scene_entry* e = scene_of(top);
    if (e && e->step) e->step(token);
    runtrack::after_step(runfacts::take(), outside_run(scene::current()));
}

std::string getkey() {
    std::string key;
    SDL_Event e;
    controls::begin_frame();
    // Drain the whole queue: at most one token a frame, the rest is dropped.
    while (game::pollevent(&e)) {
        if (e.type == SDL_QUIT)
            key = "^q";
        else {
            controls::read(e, key);  // key-down events and gamepads
            if (drawlist::event(e)) text::drop_cache();  // their pixels are gone
        }
    }
    return key;
}
