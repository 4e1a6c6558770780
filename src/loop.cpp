#include "loop.h"

#include <SDL.h>

#include <iostream>
#include <sstream>

#include "dailyrun.h"
#include "draw/display.h"
#include "draw/text.h"
#include "hints/hints.h"
#include "input/controls.h"
#include "input/mouse.h"
#include "platform/page.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "runs/recording.h"
#include "runs/replayer.h"
#include "runs/unfinished.h"
#include "scenes/resumelist.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "shell/audio.h"
#include "shell/drawlist.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/window.h"
#include "sound/cues.h"
#include "track/runtrack.h"
#include "track/snapshot.h"

int sleep_when_quiet = 1;
// Today's run, below the loop, continues its unfinished run through it.
void (*dailyrun::resume)(const std::string& path) = continue_run;
int unseen = 0;
std::string notice;

namespace {

userinput read_window() {
    std::string key = getkey();
    return controls::frame_input(key);
}

// Nobody sees a headless replay, a continued run's catch-up or a fade
// settled, and no key can reach them: no event is read (a signal still ends
// it), only the clock ticks.
userinput no_input() {
    controls::begin_frame();
    return userinput();
}

void show_nothing() {}

}  // namespace

std::string short_line(const std::string& line, const std::string& path) {
    size_t slash = path.rfind('/');
    std::string out = line;
    if (slash != std::string::npos && out.compare(0, path.size(), path) == 0) out = out.substr(slash + 1);
    return out;
}

int catch_up(const std::string& path) {
    // Its floors and seeds were printed when it was played.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    const pass_io quiet = {0, show_nothing, no_input, 0};
    const long long bound = replayer::pass_bound();
    long long passes = 0;
    audio::hushed++;
    while (runtrack::resume_state() == 1 && passes++ < bound && pass(quiet) == 0) {
    }
    audio::hushed--;
    std::cout.rdbuf(console);
    if (runtrack::resume_state() == 1) {
        notice = path + ": the run did not reach the end of its recording";
        std::cerr << notice << std::endl;
        return 3;
    }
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
    runtrack::start_resume(std::move(r), path);
    if (catch_up(path) == 0) {
        notice = short_line(runtrack::cut_line(), path);
        return;
    }
    // Back to the title as it was, the line shown.
    notice = short_line(runtrack::sync_line().empty() ? notice : runtrack::sync_line(), path);
    runtrack::reset();
    runtrack::enabled = keep;
    runfacts::take();
    snapshot::restore(before);
}

int loopt() {
    const pass_io window = {1, display::flip, read_window, 1};
    const pass_io headless = {0, display::advance_anim, no_input, 0};
    const pass_io& io = unseen ? headless : window;
    // A replay nobody watches ends by itself: one that goes on past what
    // its recording can need is stuck, and stops.
    const long long bound = unseen ? replayer::pass_bound() : -1;
    for (long long passes = 0; pass(io) == 0; passes++) {
        if (bound >= 0 && passes >= bound) {
            std::cerr << "cota: the replay did not reach the end of its recording" << std::endl;
            runtrack::stop_replay();
            return 3;
        }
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
        if (io.draws) dailyrun::tick();
        userinput in = io.read();
        // Clicks become arrows and picks before anything else sees them.
        mouse::handle(in);
        controls::watching = replayer::on();
        if (controls::filter(in)) return 1;
        // A press without a token or a command key may still change the
        // picture (an overlay opened or closed, the window resized), and
        // a walk or a pointer about to rest goes on without a key.
        // A replay steps every pass, save while its viewer waits for more.
        int may = !in.token.empty() || controls::stirred(in) || mouse::busy() || !io.sleeps ? 0
                  : sleep_when_quiet ? -1
                  : viewer.idle ? viewer.idle()
                                : 0;
        int quiet = may != 0 ? quiet_passes() : 0;
        if (may > 0 && quiet > may) quiet = may;
        viewer.step(in);
        if (io.draws) window::set_name(game::win, window_name());
        page::top_scene(scene::current());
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
    int bottom = game::height - viewer.draw();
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
    if (titlemenu::take_daily()) dailyrun::play_today();
    std::string said = dailyrun::take_notice();
    if (!said.empty()) notice = said;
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
        else if (e.type == SDL_KEYDOWN && viewer.press(e.key.keysym.sym, e.key.repeat))
            continue;  // the replay viewer's key, not the game's
        else {
            controls::read(e, key);  // key-down events and gamepads
            if (drawlist::event(e)) text::drop_cache();  // their pixels are gone
        }
    }
    return key;
}
