// Writes the recording of one run as it is played: the header when the run
// starts, then one line per seed, key token and move, flushed line by line so a
// killed game leaves a recording that replays. A failed write closes the
// file with one warning (datafolder::warn), and removes it when not one line
// past the header made it in; the game goes on. A line that would take the
// recording past what a reader accepts (recording.h's limits) is not written:
// the run goes on unrecorded after one warning, and the recording keeps what
// it has.
//
// While its run is live the game holds an exclusive lock (flock) on the
// recording, so no second game continues it at the same time; a game that
// is killed leaves no lock behind. On a file system without flock (some
// network ones) a lock file beside the recording (FILE.rec.lock, naming the
// host and the process) stands in for it: one left by a killed game of the
// same host is noticed and taken over.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include "runs/recording.h"

namespace recwriter {

// Opens a new recording in `dir` (made when missing), named after the UTC
// time `started` and the run's name (STAMP-NAME.rec, then -2, -3 ... when
// taken), locks it and writes `head`'s header. 0, or 1 after a warning (also
// for an empty `dir`: there is no data folder).
int open(const std::string& dir, time_t started, const recording::record& head);
// Takes the lock of the recording at `path` for a run about to be
// continued in it, before its recording is read: 0; 1 when another game
// holds it; 2 when it cannot be opened (errno set). Nothing is printed. A
// lock held already is let go first.
int claim(const std::string& path);
// 1 when another game holds the lock of the recording at `path`, open as
// `fd` (not the one this game holds).
int held_elsewhere(int fd, const std::string& path);
// After a claim or open refused for a lock file: who holds it, "HOST PID"
// as the file names it; "" when the lock was flock's.
const std::string& holder();
// Opens the recording `file` of `dir` again to continue its run (claimed
// first when it was not): what follows its first `keep_lines` lines (a line
// cut while written, the keys of a move without its check) is cut away, then
// a "resume" line goes after them; `entries` of those lines are entries. 0,
// or 1 after a warning.
int reopen(const std::string& dir, const std::string& file, size_t keep_lines, int entries);
// Each writes one line of the current version; nothing while no recording
// is open.
void key(const std::string& token);
void seed(unsigned value);
void floor(int floor, unsigned dungeon, unsigned clock);  // a sealed day's floor as its board gave it
void check(int move, int floor, int level, uint32_t hash);
// The line of any entry, as it stands (a taken-over run starts with the
// lines of the run it came from).
void entry_line(const recording::entry& e);
// Writes the end line with the outcome, the moves and the final hash and
// closes the recording, letting go of its lock; the name is forgotten.
// Without an open recording only the lock and the name are let go. Returns
// the name of the recording the run leaves, "" when none (never opened, or
// removed when a full disk kept every line past its header out of it).
std::string end(const std::string& outcome, int move, uint32_t hash);
// The file name of the run's recording (kept when a later write failed); ""
// when none was opened.
const std::string& name();
void reset();  // closes without an end line, lets go of the lock and forgets the name

}  // namespace recwriter
