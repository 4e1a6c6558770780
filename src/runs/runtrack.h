// The current run, from "New game" to its end: its recording, its line in
// the record of past runs, and the replay of a recording through the same
// step routines. The shell switches the files on; without that a run is
// only followed (for the death summary), nothing is written.
#pragma once
#include <ostream>
#include <string>
#include "runs/recording.h"
#include "runs/runlog.h"

namespace runtrack {

extern int enabled;  // 1: each run writes a recording and a record
// 0: seeds come from the clock; else the first seed, each later one a second
// after it (a scripted player's recordings then come out the same each time).
extern unsigned fixed_clock;

// Called by start_game before anything else: a run still going ends as quit,
// a new one starts (its recording is opened when enabled).
void begin();
// Called by the step dispatch with the frame's token before the top scene's
// step: counts the frame, writes the token into the recording. Gives the
// token the step is to get: while replaying, the recording's, not `key`.
// Under an overlay that only shows something (the best runs) the frame is
// not the run's: `key` goes to the overlay, uncounted and unrecorded.
std::string before_step(const std::string& key);
// Called after the step: a death or the victory scene ends the run.
void after_step();
// What rand() is seeded with: the clock (written to the recording), or
// while replaying the recording's next seed.
unsigned clock_seed();
// Called when a monster of kind `name` strikes the player.
void struck_by(const std::string& name);
// The program is closing: a run still going ends as quit.
void finish();

// Frames since the current run started (0 on its first); -1 with none.
int run_frame();
// The figures of the last run that ended (its killer, the recording's name).
const runlog::run& last_run();
// "DATA/runs.tsv" and "DATA/recordings"; "" when there is no data folder.
std::string runs_path();
std::string recordings_dir();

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
