// The current run, from "New game" to its end, followed around each step by
// the main loop alone: it hands the recording writer the run's tokens and
// seeds, the runs file its line when the run ends, and the steps a replay's
// tokens. The shell switches the files on; without that a run is only
// followed, nothing is written.
#pragma once
#include <ctime>
#include <ostream>
#include <string>
#include <vector>
#include "rules/runfacts.h"
#include "runs/recording.h"
#include "runs/replayer.h"
#include "runs/runlog.h"

namespace runtrack {

extern int enabled;  // 1: each run writes a recording and a record
// Told of each run played (not replayed) when it ends, after its files are
// written; null, the default, tells no one.
extern void (*on_end)(const runlog::run& r);
// Passes a version-2 replay waits after each token it hands (0, the
// default: none; the window's replay sets a pace a person can follow).
extern int replay_pace;

// Before the step of the top scene `top`, with the frame's token: counts the
// frame and, when `top` reads keys, writes the token into the recording.
// Gives the token the step is to get: while replaying, the recording's, not
// `key` (version 1 types the name on the title; version 2 starts the run as
// the title does, then hands a token each time the top scene wants a key).
// When `top` only shows or asks something the frame is not the run's: `key`
// goes to the overlay, uncounted and unrecorded.
std::string before_step(const std::string& key, int top);
// After the step, with the rules' news of it: a run that began ends one still
// going as quit and opens its recording, seeds are written, a move made
// writes (or in a replay checks) its check line, a death or the victory ends
// the run. `aside`: the top scene only shows or asks something; a replay
// waits under it.
void after_step(const std::vector<runfacts::news>& news, int aside);
// The program is closing, or the player left the run: a run still going
// ends as quit.
void finish();

// The figures of the last run that ended (its killer, the recording's name).
const runlog::run& last_run();

// Replays `r` (read from `file`, which names it in messages) from the
// title: its words go into cheats, its run starts, its tokens go to the
// steps and its seeds to srand.
void start_replay(recording::record r, const std::string& file = "");
int replay_done();   // 1 once the replayed run ended, went out of sync or ran out
// 1 while a followed replay (runs/follow.h) has used every line that came and
// waits for more: where a recording without follow would have ended.
int replay_waiting();
// The move a version-2 replay left its recording at, -1 while in step; and
// "FILE: out of sync at move N" then ("" before). The replay hands no more
// tokens once out of sync; the line went to standard error.
int out_of_sync_at();
std::string sync_line();
// "" when the run of `r` (read from `path`) can be continued, else the one
// line that says why not: a recording of version 1, or a run that ended
// with a death or a victory.
std::string cannot_resume(const recording::record& r, const std::string& path);
// Takes the lock of the recording at `path` for its run to be continued,
// before it is read: "", or the one line saying that another game is
// playing it. A recording that cannot be opened is left to its reading.
std::string claim(const std::string& path);
// Lets go of a lock claim took, when the run is not continued after all.
void unclaim();
// Continues the run of `r`, read from `path` (which cannot_resume allows):
// its recording is replayed up to its last whole move, then play goes on
// live and the same recording, cut back to that move, is appended (when
// enabled), after a "resume" line.
void start_resume(recording::record r, const std::string& path);
// When a cut lost part of the resumed run's last move, the one line (also
// printed on standard error when play goes on) naming the move it goes on
// from; else "".
const std::string& cut_line();
// 0 no resume; 1 while replaying up to the end; 2 once play went on live;
// -1 when the replay went out of sync (the line was written).
int resume_state();
// Ends a replay before its run did (a signal came): the end line, "stopped".
void stop_replay();
// "OUTCOME floor F level L moves M"; OUTCOME is "stopped" when the recording
// ran out before its run ended.
std::string end_line();
// Where the end line goes when the replay is done (default std::cout).
void end_line_to(std::ostream* out);
// Forgets every run and the replay, lets go of any lock and switches the
// files off, as a fresh program has it (tests).
void reset();

// The replay viewer's seam. The tracker's own place in a replay, beside a
// snapshot of the game: where the recording was read to, the rows of
// track/trackrows.h a seek puts back (the run's counters, how it ended) and
// the rules' run news (the fixed clock, the last striker).
struct place {
    replayer::place at;
#define TRACK(field, type, fresh, seek) TRACK_##seek(field, type, fresh)
#define TRACK_PLACE(field, type, fresh) type field = fresh;
#define TRACK_FRESH(field, type, fresh)
#define TRACK_SAME(field, type, fresh)
#include "track/trackrows.h"
#undef TRACK_PLACE
#undef TRACK_FRESH
#undef TRACK_SAME
#undef TRACK
    std::string striker;
    unsigned fixed_clock = 0;
};
place where();
// Back to `p`; the replay hands its next token at once (no pace left).
void go_to(const place& p);
// 1: the replay prints neither its end line nor its out-of-sync line (the
// viewer looking ahead). Either is printed at most once.
extern int quiet;
// 1 once the replayed run has begun (started as the title starts it).
int replay_begun();
// The replayed run goes on live from here, as a new run: its recording (with
// `record`, in the recordings folder) starts with what the replay read up to
// now and names the replayed file in its "from" line. 0; 1 when the run is
// over (it died, won or left its recording) and cannot be taken over.
int take_over(int record);

}  // namespace runtrack
