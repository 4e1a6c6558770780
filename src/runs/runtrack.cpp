/*
 * Follows one run at a time through the main loop's steps. before_step counts the frame and picks
 * the token, live or replayed. after_step then turns the rules' news into the start of a run,
 * seeds for the recording, or its end. Both share `frame` and `start_frame`, whose difference is
 * the position handed to the recording writer and the replayer. A live run ends in the recording
 * and, when enabled, the runs file; a replayed one ends in a printed line.
 */
#include "runs/runtrack.h"

#include <ctime>
#include <iostream>

#include "runs/datafolder.h"
#include "runs/recwriter.h"
#include "runs/replayer.h"
#include "runs/runsfile.h"
#include "shell/settings.h"

namespace runtrack {

int enabled = 0;

namespace {

// A replay that never gets its name typed and confirmed gives up.
constexpr int START_FRAMES_MAX = 2000;

int frame = 0;        // steps so far
int start_frame = 0;  // the step the run started on
int active = 0;
int begun = 0;  // a run has started since the replay began
time_t started = 0;
std::string killer;
runlog::run ended;

int done = 0;
std::string outcome;
std::ostream* endout = &std::cout;

int rel() { return frame - start_frame; }

// `outcome` has to be set before the line is printed, because end_line() chooses its figures by
// it.
void replay_over(const std::string& how) {
    done = 1;
    outcome = how;
    *endout << end_line() << std::endl;
}

void end(const std::string& how) {
    active = 0;
    runfacts::standing s = runfacts::now();
    runlog::run r;
    char date[32];
    struct tm parts;
    gmtime_r(&started, &parts);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &parts);
    r.date = date;
    r.name = s.name;
    r.seed = s.seed;
    r.outcome = how;
    r.floor = s.floor;
    r.level = s.level;
    r.xp = s.xp;
    r.atk = s.atk;
    r.def = s.def;
    r.moves = s.moves;
    // A strike survived earlier leaves `killer` set, so a victory or a quit must not show it.
    r.killer = how == "died" && !killer.empty() ? killer : "-";
    r.cards = s.cards;
    r.recording = recwriter::name().empty() ? "-" : recwriter::name();
    ended = r;
    if (replayer::on()) {
        replay_over(how);
        return;
    }
    // Named only when it is there to be replayed.
    std::string left = recwriter::end(rel(), how);
    // The name the writer returns on closing replaces the one read above, in `ended` too, so
    // last_run() and the runs file agree.
    r.recording = ended.recording = left.empty() ? "-" : left;
    if (enabled) runsfile::add(r);
}

void begin() {
    // The old run is closed first: end() still needs its start frame, start time and killer, all
    // overwritten below.
    if (active) end("quit");
    active = begun = 1;
    // The step that began the run has been counted already, so it is frame 0: begun on step 120, a
    // run gets its next key at 121 - 120 = 1.
    start_frame = frame;
    started = std::time(nullptr);
    killer.clear();
    if (replayer::on() || !enabled) return;
    runfacts::start s = runfacts::starting();
    recording::record head;
    head.args = s.args;
    head.name = s.name;
    head.cursor = s.cursor;
    head.log_colour = s.log_colour;
    head.log_move = s.log_move;
    recwriter::open(settings::recordings_dir(), started, head);
}

std::string replay_token(int title) {
    if (done) return "";
    if (!begun) {
        if (frame > START_FRAMES_MAX) {
            replay_over("stopped");
            return "";
        }
        // Type the name on the title as a player would, then confirm it.
        if (!title) return "";
        return replayer::typing(runfacts::now().name);
    }
    // Once a run has begun, tokens are looked up by run frame, so the number of steps spent on the
    // title does not matter.
    return replayer::token(rel());
}

}  // namespace

std::string before_step(const std::string& key, int aside, int title) {
    if (aside) return key;
    frame++;
    std::string token = replayer::on() ? replay_token(title) : key;
    if (active && !token.empty()) recwriter::key(rel(), token);
    return token;
}

void after_step(const std::vector<runfacts::news>& news, int aside) {
    for (const runfacts::news& n : news) {
        switch (n.kind) {
        case runfacts::BEGAN:
            begin();
            break;
        case runfacts::SEED:
            if (active) recwriter::seed(rel(), n.seed);
            break;
        case runfacts::STRUCK:
            killer = n.by;
            break;
        case runfacts::DIED:
            if (active) end("died");
            break;
        case runfacts::WON:
            if (active) end("won");
            break;
        }
    }
    // The news comes first: a death on the recording's last frame has set `done` by now and is not
    // reported as "stopped".
    if (aside || !replayer::on() || done || !begun) return;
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
    if (active && !replayer::on()) end("quit");
}

int run_frame() { return active ? rel() : -1; }

const runlog::run& last_run() { return ended; }

// The reset must precede replayer::start, which it would otherwise undo; it also leaves `enabled`
// at 0, so a replay adds nothing to the runs file.
void start_replay(const recording::record& r) {
    reset();
    replayer::start(r);
    runfacts::start s;
    s.args = r.args;
    s.name = r.name;
    s.cursor = r.cursor;
    s.log_colour = r.log_colour;
    s.log_move = r.log_move;
    runfacts::start_as(s);
}

int replay_done() { return done; }

// A stopped replay never went through end(), so `ended` lacks its figures and they are read from
// the live rules instead.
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

// The stream chosen with end_line_to() is kept, so it may be set before start_replay().
void reset() {
    enabled = 0;
    recwriter::reset();
    replayer::reset();
    datafolder::reset();
    frame = start_frame = active = begun = 0;
    killer.clear();
    ended = runlog::run();
    done = 0;
    outcome.clear();
}

}  // namespace runtrack
