#include "track/runtrack.h"

#include <ctime>
#include <iostream>
#include <utility>

#include "platform/keptfiles.h"
#include "rules/gamestate.h"
#include "rules/rulestate.h"
#include "rules/world.h"
#include "runs/daily.h"
#include "runs/datafolder.h"
#include "runs/follow.h"
#include "runs/recwriter.h"
#include "runs/replayer.h"
#include "runs/runsfile.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "shell/utctime.h"
#include "shell/settings.h"

namespace runtrack {

int enabled = 0;
void (*on_end)(const runlog::run& r) = nullptr;
int replay_pace = 0;
int quiet = 0;

namespace {

// A recording's header holds what its run starts from.
recording::record header_of(const runfacts::start& s) {
    recording::record head;
    head.args = s.args;
    head.name = s.name;
    head.daily = s.daily;
    head.sealed = s.sealed;
    head.cursor = s.cursor;
    head.log_colour = s.log_colour;
    head.log_move = s.log_move;
    return head;
}

runfacts::start start_of(const recording::record& r) {
    runfacts::start s;
    s.args = r.args;
    s.name = r.name;
    s.daily = r.daily;
    s.sealed = r.sealed;
    s.clock = daily::clock_of(r);
    s.cursor = r.cursor;
    s.log_colour = r.log_colour;
    s.log_move = r.log_move;
    return s;
}

// A replay that never gets its name typed and confirmed gives up.
constexpr int START_FRAMES_MAX = 2000;

#define TRACK(field, type, fresh, seek) type field = fresh;
#include "track/trackrows.h"
#undef TRACK
std::ostream* endout = &std::cout;  // where the end line goes

void forget();

int rel() { return frame - start_frame; }

int replaying() { return replayer::on() && resuming != 2; }

void replay_over(const std::string& how) {
    done = 1;
    outcome = how;
    if (resuming || quiet || end_told) return;
    end_told = 1;
    *endout << end_line() << std::endl;
}

void out_of_sync(int move) {
    if (desync >= 0) return;  // said once, at the first difference
    desync = move;
    done = 1;
    active = 0;
    if (resuming == 1) resuming = -1;
    if (quiet || sync_told) return;
    sync_told = 1;
    std::cerr << sync_line() << std::endl;
}

// The recording's start time from its name, STAMP-NAME.rec; now when the
// name does not hold one.
time_t stamp_of(const std::string& name) {
    struct tm parts = {};
    const char* rest = strptime(name.c_str(), "%Y%m%d-%H%M%S-", &parts);
    return rest ? timegm(&parts) : std::time(nullptr);
}

void end(const std::string& how) {
    active = 0;
    runfacts::standing s = runfacts::now();
    runlog::run r;
    r.date = utctime::format(started, "%Y-%m-%dT%H:%M:%SZ");
    r.name = s.name;
    r.seed = s.seed;
    r.outcome = how;
    r.floor = s.floor;
    r.level = s.level;
    r.xp = s.xp;
    r.atk = s.atk;
    r.def = s.def;
    r.moves = s.moves;
    r.killer = how == "died" && !killer.empty() ? killer : "-";
    r.cards = s.cards;
    r.recording = recwriter::name().empty() ? "-" : recwriter::name();
    ended = r;
    if (replaying()) {
        if (replayer::version() >= 2 && how != "quit") {
            int m = replayer::ended(how, s.moves, rulestate::hash());
            if (m >= 0) {
                out_of_sync(m);
                return;
            }
        }
        replay_over(how);
        return;
    }
    // Named only when it is there to be replayed.
    std::string left = recwriter::end(how, s.moves, rulestate::hash());
    r.recording = ended.recording = left.empty() ? "-" : left;
    if (enabled) runsfile::add(r);
    keptfiles::written();
    if (on_end) on_end(ended);
}

void begin() {
    if (active) end("quit");
    active = begun = 1;
    start_frame = frame;
    started = std::time(nullptr);
    killer.clear();
    last_move = movecount;
    if (replayer::on() || !enabled) return;
    recwriter::open(settings::recordings_dir(), started, header_of(runfacts::starting()));
}

// After a step of the run: a check line for a move made, or in a replay
// the check of it against the recording's.
void check_move() {
    if (!active || movecount == last_move) return;
    last_move = movecount;
    if (!replaying()) {
        recwriter::check(movecount, dungeon_floor, playermob.level, rulestate::hash());
        return;
    }
    if (replayer::version() < 2) return;
    int m = replayer::moved(movecount, dungeon_floor, playermob.level, rulestate::hash());
    if (m >= 0) out_of_sync(m);
}

// A version-2 replay starts the run as the title's start does.
void start_replayed_run() {
    scene::scenestack.clear();
    playermob.name = replayer::playing().name;
    start_game();
}

std::string replay_token(int top, int title) {
    if (done) return "";
    if (replayer::version() >= 2) {
        if (!begun) {
            start_replayed_run();
            return "";
        }
        if (!scenetable::wants_key(top)) return "";
        if (pace_left > 0) {
            pace_left--;
            return "";
        }
        std::string token;
        int m = replayer::next_token(&token);
        if (m >= 0) out_of_sync(m);
        if (!token.empty()) pace_left = replay_pace;
        return token;
    }
    if (!begun) {
        if (frame > START_FRAMES_MAX) {
            replay_over("stopped");
            return "";
        }
        // Type the name on the title as a player would, then confirm it.
        if (!title) return "";
        return replayer::typing(runfacts::now().name);
    }
    return replayer::token(rel());
}

// Play goes on live from here, in the same recording.
void go_live() {
    resuming = 2;
    replayer::reset();
    started = stamp_of(resume_name);
    if (!cut_told.empty()) std::cerr << cut_told << std::endl;
    if (enabled) recwriter::reopen(resume_dir, resume_name, kept_lines, kept_entries);
}

// A version-2 replay whose tokens and checks are used up: it ends as the
// recording did, or a resumed run goes on live.
void after_used_up(int top) {
    uint32_t final_hash = 0;
    std::string how = replayer::recorded_end(&final_hash);
    if (how == "quit") {
        // The quit came between two steps: the replay reaches that state
        // before the next key is wanted (a fade may have been running).
        if (rulestate::hash() == final_hash) {
            if (resuming == 1) {
                go_live();
                return;
            }
            // A followed run that was left may be continued yet.
            if (follow::on()) return;
            end("quit");
        } else if (scenetable::wants_key(top)) {
            out_of_sync(movecount);
        }
        return;
    }
    if (how.empty()) {
        // Cut where the game was killed.
        if (resuming == 1) {
            go_live();
            return;
        }
        // A followed run is still being played: its next moves are to come.
        if (follow::on()) return;
        active = 0;
        replay_over("stopped");
        return;
    }
    // The recording died or won here, the replay has not.
    if (scenetable::wants_key(top)) out_of_sync(movecount);
}

}  // namespace

std::string before_step(const std::string& key, int top) {
    if (scenetable::aside(top)) return key;
    frame++;
    std::string token = replaying() ? replay_token(top, top == scene::TITLE) : key;
    // Version 2 keeps the tokens a scene that reads keys takes: what a fade
    // is handed is lost anyway.
    if (active && !token.empty() && !replaying() && scenetable::wants_key(top)) recwriter::key(token);
    return token;
}

void after_step(const std::vector<runfacts::news>& news, int aside) {
    for (const runfacts::news& n : news) {
        switch (n.kind) {
        case runfacts::BEGAN:
            begin();
            break;
        case runfacts::SEED:
            if (active && !replaying()) recwriter::seed(n.seed);
            break;
        case runfacts::FLOOR:
            if (active && !replaying()) recwriter::floor(n.floor, n.seed, n.clock);
            break;
        case runfacts::STRUCK:
            killer = n.by;
            break;
        case runfacts::DIED:
            check_move();
            if (active) end("died");
            break;
        case runfacts::WON:
            check_move();
            if (active) end("won");
            break;
        }
    }
    if (!done) check_move();
    if (aside || !replaying() || done || !begun) return;
    if (replayer::version() >= 2) {
        if (replayer::used_up()) after_used_up(scene::current());
        return;
    }
    if (active && replayer::quit_by(rel())) {
        end("quit");
    } else if (replayer::ran_out(rel())) {
        // The recording ran out before its run ended: it was cut.
        active = 0;
        replay_over("stopped");
    }
}

void stop_replay() {
    if (!replayer::on() || done) return;
    active = 0;
    replay_over("stopped");
}

void finish() {
    if (active && !replaying()) end("quit");
}

const runlog::run& last_run() { return ended; }

void start_replay(recording::record r, const std::string& file) {
    forget();
    replay_file = file;
    runfacts::start_as(start_of(r));
    replayer::start(std::move(r));  // a long run's entries are not copied
}

std::string claim(const std::string& path) {
    if (recwriter::claim(path) != 1) return "";
    const std::string said = path + ": the run is being played by another game";
    // A lock file's holder is named, so that the lock of a game that is gone
    // on another machine can be found and removed by hand.
    if (recwriter::holder().empty()) return said;
    return said + " (" + path + ".lock: " + recwriter::holder() + ")";
}

void unclaim() { recwriter::reset(); }

std::string cannot_resume(const recording::record& r, const std::string& path) {
    if (r.version < 2) return path + ": a recording of version " + std::to_string(r.version) + " cannot be continued";
    std::string left = recording::unfinished(r);
    if (left.empty()) return path + ": the run is over (" + r.entries.back().token + "), it cannot be continued";
    return "";
}

void start_resume(recording::record r, const std::string& path) {
    int keep = enabled;
    const bool cut_last_line = r.cut_last_line;
    start_replay(std::move(r), path);
    enabled = keep;
    resuming = 1;
    size_t slash = path.rfind('/');
    resume_dir = slash == std::string::npos ? "." : path.substr(0, slash);
    resume_name = slash == std::string::npos ? path : path.substr(slash + 1);
    kept_lines = recording::line_count(replayer::playing());
    kept_entries = static_cast<int>(replayer::entry_count());
    if (replayer::trimmed() > 0 || cut_last_line) {
        int moves = 0, floor = 1, level = 1;
        recording::last_standing(replayer::playing(), &moves, &floor, &level);
        cut_told = path + ": the recording was cut in the middle of a move; the run goes on from move " +
                   std::to_string(moves);
    }
}

const std::string& cut_line() { return cut_told; }

int resume_state() { return resuming; }

int replay_done() { return done; }

int replay_waiting() {
    return replaying() && replayer::version() >= 2 && follow::on() && begun && !done && !replayer::run_over() &&
           replayer::used_up();
}

int out_of_sync_at() { return desync; }

std::string sync_line() {
    return desync < 0 ? "" : replay_file + ": out of sync at move " + std::to_string(desync);
}

std::string end_line() {
    if (outcome == "stopped") {
        runfacts::standing s = runfacts::now();
        return "stopped floor " + std::to_string(s.floor) + " level " + std::to_string(s.level) + " moves " +
               std::to_string(s.moves);
    }
    const runlog::run& r = ended;
    return r.outcome + " floor " + std::to_string(r.floor) + " level " + std::to_string(r.level) + " moves " +
           std::to_string(r.moves);
}

void end_line_to(std::ostream* o) { endout = o ? o : &std::cout; }

void reset() {
    forget();
    recwriter::reset();
}

namespace {

void forget() {
    enabled = quiet = 0;
    replayer::reset();
    datafolder::reset();
#define TRACK(field, type, fresh, seek) field = fresh;
#include "track/trackrows.h"
#undef TRACK
}

}  // namespace

// What a seek does with each row of track/trackrows.h.
#define TRACK(field, type, fresh, seek) TRACK_##seek(field, fresh)

place where() {
    place p;
    p.at = replayer::where();
#define TRACK_PLACE(field, fresh) p.field = field;
#define TRACK_FRESH(field, fresh)
#define TRACK_SAME(field, fresh)
#include "track/trackrows.h"
#undef TRACK_PLACE
#undef TRACK_FRESH
#undef TRACK_SAME
    p.striker = runfacts::striker();
    p.fixed_clock = runfacts::fixed_clock;
    return p;
}

void go_to(const place& p) {
    replayer::go_to(p.at);
#define TRACK_PLACE(field, fresh) field = p.field;
#define TRACK_FRESH(field, fresh) field = fresh;
#define TRACK_SAME(field, fresh)
#include "track/trackrows.h"
#undef TRACK_PLACE
#undef TRACK_FRESH
#undef TRACK_SAME
    runfacts::strike_as(p.striker);
    runfacts::fixed_clock = p.fixed_clock;
}

#undef TRACK

int replay_begun() { return replayer::on() && begun; }

int take_over(int record) {
    if (!replayer::on() || resuming || replayer::version() < 2 || !begun || desync >= 0) return 1;
    // A run that died or won is over; a quit or a cut one can go on.
    if (done && outcome != "quit" && outcome != "stopped") return 1;
    const recording::record& from = replayer::playing();
    recording::record head = header_of(start_of(from));
    size_t slash = replay_file.rfind('/');
    head.from = slash == std::string::npos ? replay_file : replay_file.substr(slash + 1);
    std::vector<recording::entry> read = replayer::used_list();
    replayer::reset();
    replay_file.clear();
    enabled = record;
    active = 1;
    done = 0;
    outcome.clear();
    pace_left = 0;
    started = std::time(nullptr);
    last_move = movecount;
    if (!enabled) return 0;
    if (recwriter::open(settings::recordings_dir(), started, head) != 0) return 0;
    for (const recording::entry& e : read) recwriter::entry_line(e);
    return 0;
}

}  // namespace runtrack
