#include "mainloop_internal.h"

#include <SDL.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "input/controls.h"
#include "draw/display.h"
#include "draw/drawlist.h"
#include "draw/text.h"
#include "shell/audio.h"
#include "shell/game.h"
#include "sound/cues.h"
#include "input/gamepad.h"
#include "input/mouse.h"
#include "replayview.h"
#include "rules/gamestate.h"
#include "shell/options.h"
#include "hints/hints.h"
#include "runs/datafolder.h"
#include "runs/recording.h"
#include "runs/report.h"
#include "runs/runlog.h"
#include "runs/replayer.h"
#include "runs/runtrack.h"
#include "runs/snapshot.h"
#include "runs/unfinished.h"
#include "rules/rulestate.h"
#include "rules/runfacts.h"
#include "scenes/resumelist.h"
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
// A line shown at the foot of the screen: why a run could not be continued.
// The next key takes it away.
std::string notice;

void show_nothing() {}
userinput no_input() {
    controls::begin_frame();
    return userinput();
}

// The recording's path as a line of the screen has room for it.
std::string short_line(const std::string& line, const std::string& path) {
    size_t slash = path.rfind('/');
    std::string out = line;
    if (slash != std::string::npos && out.compare(0, path.size(), path) == 0) out = out.substr(slash + 1);
    return out;
}

// The recording to continue with --resume: its FILE, else the newest
// unfinished run; "" after one line when there is none.
std::string resume_path() {
    if (!options::resume_file.empty()) return options::resume_file;
    std::vector<unfinished::run> runs = unfinished::list(settings::recordings_dir(), 1);
    if (runs.empty()) {
        std::cerr << "cota: no unfinished run to continue" << std::endl;
        return "";
    }
    return settings::recordings_dir() + "/" + runs[0].file;
}

// What --report prints once its replay is done.
void print_report(std::ostream& out) {
    report::facts f;
    std::string line = runtrack::end_line();
    f.outcome = line.substr(0, line.find(' '));
    f.killer = f.outcome == "died" ? runtrack::last_run().killer : "-";
    f.rules = rulestate::capture();
    out << report::text(f) << std::flush;
}
}  // namespace

int catch_up() {
    // Its floors and seeds were printed when it was played.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    const pass_io quiet = {0, show_nothing, no_input, 0};
    audio::hushed++;
    while (runtrack::resume_state() == 1 && pass(quiet) == 0) {
    }
    audio::hushed--;
    std::cout.rdbuf(console);
    return runtrack::resume_state() == -1 ? 3 : 0;
}

void settle() {
    // A fade is a second or two, far below this.
    const int passes_max = 10000;
    const pass_io quiet = {0, show_nothing, no_input, 0};
    for (int i = 0; i < passes_max && !scenetable::wants_key(scene::current()); i++)
        if (pass(quiet) != 0) break;
}

void continue_run(const std::string& path) {
    recording::record r;
    std::string why = runtrack::claim(path);
    if (why.empty()) {
        std::ostringstream said;
        std::streambuf* err = std::cerr.rdbuf(said.rdbuf());
        int bad = recording::load(path, &r);
        std::cerr.rdbuf(err);
        why = bad ? said.str().substr(0, said.str().find('\n')) : runtrack::cannot_resume(r, path);
    }
    if (!why.empty()) {
        runtrack::unclaim();
        std::cerr << why << std::endl;
        notice = short_line(why, path);
        return;
    }
    snapshot::state before = snapshot::take();
    int keep = runtrack::enabled;
    runtrack::start_resume(r, path);
    if (catch_up() == 0) {
        notice = short_line(runtrack::cut_line(), path);
        return;
    }
    // Back to the title as it was, the line shown.
    notice = short_line(runtrack::sync_line(), path);
    runtrack::reset();
    runtrack::enabled = keep;
    runfacts::take();
    snapshot::restore(before);
}

int run_game(int argc, char** argv) {
    int opt = options::parse(argc, argv);
    if (opt == 1) return 0;  // --help or --version said its piece
    if (opt != 0) return opt;
    settings::load(settings::config_path());
    // The command line wins over the file.
    if (options::scale) settings::scale = options::scale;
    if (options::fullscreen) settings::fullscreen = 1;
    if (options::runs) {
        if (settings::runs_path().empty()) {
            std::cerr << "cota: no data folder: " << settings::data_dir_problem() << std::endl;
            return 1;
        }
        return runlog::print_runs(std::cout, settings::runs_path());
    }
    recording::record rec;
    if (!options::replay.empty() && recording::load(options::replay, &rec) != 0) return 2;
    if (!options::report.empty() && recording::load(options::report, &rec) != 0) return 2;
    std::string resuming;
    if (options::resume) {
        resuming = resume_path();
        if (resuming.empty()) return 2;
        std::string why = runtrack::claim(resuming);
        if (!why.empty()) {
            std::cerr << why << std::endl;
            return 2;
        }
        if (recording::load(resuming, &rec) != 0) return 2;
        why = runtrack::cannot_resume(rec, resuming);
        if (!why.empty()) {
            std::cerr << why << std::endl;
            return 2;
        }
    }
    // Headless, the game's own lines go nowhere; only the end line is printed.
    struct console_back {
        std::streambuf* buf = std::cout.rdbuf();
        ~console_back() {
            std::cout.rdbuf(buf);
            runtrack::end_line_to(nullptr);
        }
    } console;
    std::ostream endout(console.buf), nowhere(nullptr);
    unseen = (!options::replay.empty() && options::headless) || !options::report.empty();
    if (unseen) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::cout.rdbuf(nullptr);  // every write then fails quietly
    }

    // Before the first console line, which a closed output would end with.
    controls::catch_signals();
    game::wake_up = controls::signalled;
    runlog::give_up = controls::signalled;
    std::cout << "cota start" << std::endl;
    cheats.assign(argv, argv + argc);
    // Taps as left clicks, as SDL does by default; a phone has no mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // The window's name has an en dash: X converts it by the C library's
    // character type, which must know UTF-8. Nothing else reads it.
    setlocale(LC_CTYPE, "C.UTF-8");
    if (game::init() != 0) return 1;
    // What nobody watches is not heard either.
    if (!unseen) audio::open(settings::volume);
    if (settings::hints && !settings::data_dir().empty()) {
        hints::make_folder = datafolder::make;
        hints::load(settings::data_dir() + "/hints.txt");
    }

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
    } else if (!options::report.empty()) {
        runtrack::start_replay(rec, options::report);
        runtrack::end_line_to(&nowhere);
        game::frames_per_slot = 0;
        sleep_when_quiet = 0;
    } else {
        runtrack::enabled = settings::record_runs;
    }
    int status = 0;
    if (options::resume) {
        runtrack::start_resume(rec, resuming);
        status = catch_up();
        notice = short_line(runtrack::cut_line(), resuming);
    }
    text::use_cache(1);
    if (status == 0) loopt();
    // A headless replay cut short by a signal says where it stopped, and
    // ends as a signal's end would.
    if (unseen && controls::signalled() && !runtrack::replay_done()) {
        runtrack::stop_replay();
        status = 128 + controls::signalled();
    }
    runtrack::finish();
    gamepad::close_all();
    audio::close();
    text::drop_cache();
    drawlist::forget();
    game::quit();
    // A replay that left its recording has said where, on standard error.
    if (unseen && runtrack::out_of_sync_at() >= 0) return 3;
    if (!options::report.empty() && status == 0) print_report(endout);
    return status;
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
        // Clicks become arrows and picks before anything else sees them.
        mouse::handle(in);
        controls::watching = replayer::on();
        if (controls::filter(in)) return 1;
        // A press without a token or a command key may still change the
        // picture (an overlay opened or closed, the window resized), and
        // a walk or a pointer about to rest goes on without a key.
        int quiet = in.token.empty() && !controls::stirred(in) && !mouse::busy() && io.sleeps && sleep_when_quiet
                        ? quiet_passes()
                        : 0;
        replayview::step(in);
        window::set_name(game::win, window_name());
        if (unseen && runtrack::replay_done()) return 1;
        if (quiet == 0) return 0;
        // Those passes would only wait, redraw this picture (not presented)
        // and step on nothing: sleep through them, the clock counting each.
        for (int slept = game::waitidle(quiet); slept > 0; slept--) display::advance_anim();
    }
}

namespace {
int on_title = 0;     // the title was on the stack at the last pass
int continuable = 0;  // a run could be continued when it came back
}  // namespace

std::string window_name() {
    bool title = false;
    for (int s : scene::scenestack) {
        if (s == scene::GAME) {
            on_title = 0;
            return window::name_in_run(playermob.name, dungeon_floor);
        }
        title = title || s == scene::TITLE;
    }
    // Looked up each time the title comes back, not every pass; a replay's
    // title is not the player's.
    if (title && !on_title)
        continuable = !replayer::on() && !unfinished::list(settings::recordings_dir(), 1).empty();
    on_title = title;
    return window::name_on_title(title && continuable);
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
    std::string sync = runtrack::sync_line().empty() ? notice : short_line(runtrack::sync_line(), options::replay);
    if (!sync.empty()) {
        drawlist::colour(0, 0, 0, 220);
        SDL_Rect strip = {0, bottom - 12, game::width, 12};
        drawlist::fill(strip);
        size_t room = static_cast<size_t>(game::width / game::GLYPH) - 1;
        text::plain(4, bottom - 10, sync.size() > room ? sync.substr(0, room) : sync, {255, 120, 120});
    }
}

namespace {
bool in_dungeon() {
    for (int s : scene::scenestack)
        if (s == scene::GAME) return true;
    return false;
}
}  // namespace

int step_top(const userinput& in) {
    // A replay hands its own tokens to the steps, not the keyboard's.
    std::string token = runtrack::before_step(in.token, scene::current());
    // A replay may have started its run: the step is the new top scene's.
    const scenetable::row* r = scenetable::find(scene::current());
    int result = 0;
    if (!notice.empty() && (in.pressed || !in.token.empty())) notice.clear();
    cues::before();
    if (r && r->step) result = token == in.token ? r->step(in) : r->step(userinput(token));
    cues::after(token);
    // A replay's run is not the player's first.
    if (settings::hints && !replayer::on() && !scenetable::aside(scene::current()) && in_dungeon()) hints::notice();
    runtrack::after_step(runfacts::take(), scenetable::aside(scene::current()));
    std::string chosen = resumelist::take_choice();
    if (!chosen.empty()) continue_run(settings::recordings_dir() + "/" + chosen);
    if (result == scenetable::END_GAME) controls::ending = 1;
    if (result == scenetable::LEAVE_RUN) {
        // Ended as the program's end would end it; the world stays as it is
        // until the next game starts.
        runtrack::finish();
        scene::reset();
        titlemenu::reset();
    }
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
