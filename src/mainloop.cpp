#include "mainloop.h"

#include <SDL.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "dailyrun.h"
#include "input/controls.h"
#include "loop.h"
#include "draw/display.h"
#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/audio.h"
#include "shell/game.h"
#include "shell/gamepad.h"
#include "replayview.h"
#include "shell/options.h"
#include "hints/hints.h"
#include "runs/datafolder.h"
#include "runs/follow.h"
#include "runs/recording.h"
#include "runs/report.h"
#include "runs/runlog.h"
#include "runs/replayer.h"
#include "track/runtrack.h"
#include "track/snapshot.h"
#include "runs/unfinished.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "rules/rulestate.h"
#include "rules/runfacts.h"
#include "shell/settings.h"
#include "scenes/titlemenu.h"
#include "shell/texture.h"
#include "shell/window.h"
#include "rules/world.h"

viewer_entries viewer = {replayview::press, replayview::step, replayview::draw, replayview::idle};

namespace {
// Passes between two tokens of a replay in the window: about ten moves a
// second at --speed 1.
constexpr int REPLAY_PACE = 6;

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
    report::daily_of(replayer::playing(), &f);
    out << report::text(f) << std::flush;
}

// The program's start before its first frame: the signals, the console's
// first line, the window and the sheets. 0; 1 when the game cannot start.
int start_window(int argc, char** argv) {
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
    return 0;
}

// What the first frames play: a replay (in the window with its viewer, or
// headless), a report's replay, or the title with runs recorded. A replay
// takes `rec` over: a long run's entries are not copied.
void start_mode(recording::record& rec, std::ostream& endout, std::ostream& nowhere) {
    titlemenu::reset();
    if (!options::replay.empty()) {
        runtrack::start_replay(std::move(rec), options::replay);
        runtrack::end_line_to(&endout);
        // A run keyed by what it consumed has no pauses of its own to keep.
        runtrack::replay_pace = options::headless ? 0 : REPLAY_PACE;
        game::frames_per_slot = options::headless ? 0 : options::speed;
        // Every pass steps: a replay has no keys to wake it from a sleep.
        sleep_when_quiet = 0;
        // Version 1, of games long gone, plays as it always did.
        if (options::follow && replayer::version() >= 2) follow::start(options::replay);
        if (!options::headless) replayview::open(options::speed);
    } else if (!options::report.empty()) {
        runtrack::start_replay(std::move(rec), options::report);
        runtrack::end_line_to(&nowhere);
        game::frames_per_slot = 0;
        sleep_when_quiet = 0;
    } else {
        runtrack::enabled = settings::record_runs;
        dailyrun::begin_session();
        if (options::daily) dailyrun::play_today();
    }
}

// After the loop: a headless replay cut short by a signal says where it
// stopped, the run still going ends, the window closes. The program's status.
int shut_down(int status, std::ostream& endout) {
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

// The recording that --replay, --report or --resume names, read (and for
// --resume claimed and checked, its path in *resuming). 0; 2 when it cannot
// be played, said on standard error.
int load_recording(recording::record* rec, std::string* resuming) {
    // A replay reads its entries as it goes: their lines are all it keeps.
    if (!options::replay.empty()) return recording::load_lines(options::replay, rec) != 0 ? 2 : 0;
    if (!options::report.empty()) return recording::load_lines(options::report, rec) != 0 ? 2 : 0;
    if (!options::resume) return 0;
    *resuming = resume_path();
    if (resuming->empty()) return 2;
    std::string why = runtrack::claim(*resuming);
    if (why.empty()) {
        if (recording::load(*resuming, rec) != 0) return 2;
        why = runtrack::cannot_resume(*rec, *resuming);
    }
    if (why.empty()) return 0;
    std::cerr << why << std::endl;
    return 2;
}

}  // namespace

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
    std::string resuming;
    if (load_recording(&rec, &resuming) != 0) return 2;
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

    if (start_window(argc, argv) != 0) return 1;
    start_mode(rec, endout, nowhere);
    int status = 0;
    if (options::resume) {
        runtrack::start_resume(std::move(rec), resuming);
        status = catch_up(resuming);
        notice = short_line(runtrack::cut_line(), resuming);
    }
    text::use_cache(1);
    if (status == 0) status = loopt();
    return shut_down(status, endout);
}
