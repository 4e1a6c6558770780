// The run tracker's state, one row for each piece: included where a list is
// made from the rows (the tracker's variables and their fresh values, the
// fields of runtrack::place, where and go_to), with TRACK defined to pick
// columns. A new piece of the tracker's state is one row here.
//
// TRACK(field, type, fresh, seek)
//   field  the variable, and its name in runtrack::place
//   type   its type
//   fresh  its value in a fresh program, and after runtrack::reset
//   seek   what the replay viewer's seek does with it:
//          PLACE  part of the place kept beside each snapshot of the game,
//                 and put back with it
//          FRESH  put back to its fresh value
//          SAME   left: the same all through one replay (or one run)
TRACK(frame, int, 0, PLACE)        // steps so far
TRACK(start_frame, int, 0, PLACE)  // the step the run started on
TRACK(active, int, 0, PLACE)       // a run is going
TRACK(begun, int, 0, PLACE)        // a run has started since the replay began
TRACK(last_move, int, 0, PLACE)    // the moves after the last step of the run
TRACK(started, time_t, 0, PLACE)   // when the run started
TRACK(killer, std::string, "", PLACE)  // the last to strike the player
TRACK(ended, runlog::run, runlog::run(), PLACE)  // the last run that ended
TRACK(done, int, 0, PLACE)         // the replayed run ended, left its recording or ran out
TRACK(outcome, std::string, "", PLACE)  // how the replayed run ended
TRACK(desync, int, -1, PLACE)      // the move a version-2 replay left its recording at
TRACK(pace_left, int, 0, FRESH)    // passes to wait before the next token
TRACK(replay_file, std::string, "", SAME)  // names the recording in the out-of-sync line
TRACK(end_told, int, 0, SAME)      // the end line was printed (once)
TRACK(sync_told, int, 0, SAME)     // the out-of-sync line was printed (once)
// Continuing a run: 1 while its recording is replayed up to its end, 2 once
// play went on live, -1 when it could not be; where the recording lies; its
// lines and entries cut back to its last whole move, and what the cut took.
TRACK(resuming, int, 0, SAME)
TRACK(resume_dir, std::string, "", SAME)
TRACK(resume_name, std::string, "", SAME)
TRACK(kept_lines, size_t, 0, SAME)
TRACK(kept_entries, int, 0, SAME)
TRACK(cut_told, std::string, "", SAME)
