// The current run, from "New game" to its end, followed around each step by
// the main loop alone: it hands the recording writer the run's tokens and
// seeds, the runs file its line when the run ends, and the steps a replay's
// tokens. The shell switches the files on; without that a run is only
// followed, nothing is written.
#pragma once
#include <ostream>
#include <string>
#include <vector>
#include "rules/runfacts.h"
#include "runs/recording.h"
#include "runs/runlog.h"

namespace runtrack {

extern int enabled;  // 1: each run writes a recording and a record

// Before the top scene's step, with the frame's token: counts the frame and
// writes the token into the recording. Gives the token the step is to get:
// while replaying, the recording's, not `key` (`title`: the title is on top,
// where the replay types its name). With `aside` (the top scene only shows
// or asks something) the frame is not the run's: `key` goes to the overlay,
// uncounted and unrecorded.
std::string before_step(const std::string& key, int aside, int title);
// After the step, with the rules' news of it: a run that began ends one still
// going as quit and opens its recording, seeds are written, a death or the
// victory ends the run. `aside` as above: a replay waits under such a scene.
void after_step(const std::vector<runfacts::news>& news, int aside);
// The program is closing, or the player left the run: a run still going
// ends as quit.
void finish();

// Frames since the current run started (0 on its first); -1 with none.
int run_frame();
// The figures of the last run that ended (its killer, the recording's name).
const runlog::run& last_run();

// Replays `r` from the title: its words go into cheats, the name is typed,
// then its tokens go to the steps on their frames and its seeds to srand.
void start_replay(const recording::record& r);
int replay_done();   // 1 once the replayed run ended or the recording ran out
// Ends a replay before its run did (a signal came): the end line, "stopped".
void stop_replay();
// "OUTCOME floor F level L moves M"; OUTCOME is "stopped" when the recording
// ran out before its run ended.
std::string end_line();
// Where the end line goes when the replay is done (default std::cout).
void end_line_to(std::ostream* out);
// Forgets every run and the replay and switches the files off, as a fresh
// program has it (tests).
void reset();

}  // namespace runtrack
