// The record of past runs: runs.tsv in the data folder, one tab-separated
// line per ended run under a header line. Lines are only ever appended.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace runlog {

struct run {
    std::string date;     // ISO 8601, UTC: 2026-12-21T03:50:13Z
    std::string name;
    int seed = 0;
    std::string outcome;  // won, died or quit
    int floor = 1, level = 1, xp = 0, atk = 1, def = 0, moves = 0;
    std::string killer;   // the kind that dealt the last blow, "-" when none
    int cards = 1;
    std::string recording;  // the recording's file name, "-" when none
    // Not in the file: 1 when the run's recording says it was started with
    // words (power5, level5, any other); scan fills it for the runs it keeps.
    int words = 0;
    // Not in the file either: the day of a daily run ("" for an ordinary
    // run), from its recording; scan fills it for the runs it keeps.
    std::string daily;
};

// The header line (no newline).
std::string header();
// The line of one run (no newline); tabs and newlines in names become spaces.
std::string format(const run& r);
// One line back into a run; false when it is not a whole, good record (a
// line cut anywhere, even before its recording's ".rec", is not).
bool parse(const std::string& line, run* out);

// Past this size the file is refused, by readers and by append alike: a
// million runs take about 95 MB and are read in a fraction of a second.
constexpr long long FILE_LIMIT = 128LL * 1024 * 1024;
// Damaged lines named one by one in a reading; the rest are only counted.
constexpr int WARNINGS_SHOWN = 5;
// How long append waits for another game's lock before it writes anyway.
constexpr int LOCK_WAIT_MS = 2000;
// Asked while append waits for the lock: nonzero stops the wait at once (a
// signal came and the game must end). Null: wait out the deadline.
extern int (*give_up)();

// Appends `r` to the file at `path` with one write, the header first when
// the file is empty, a newline first when the last line was cut, under an
// exclusive lock taken within LOCK_WAIT_MS (past that, or when give_up says
// so, it writes without the lock, which one write on an O_APPEND file keeps
// whole, and prints one line saying so), then flushes it to the disk. 0; or
// 1 with *why (when given) set ("not a regular file", "larger than 128 MB", the system's
// error) and the file as it was: a short write is cut back off.
int append(const std::string& path, const run& r, std::string* why = nullptr);

// Room the best are read with beyond `count`, for the lines that a later line
// of the same recording (a run continued) takes out of them.
constexpr size_t SUPERSEDED_ROOM = 100;
// What a reading keeps of the file: never more than this, however long it
// is. Each recording once, by its last line (a run continued later leaves a
// line for every time it was left); exact while at most SUPERSEDED_ROOM of
// the best lines are taken out so.
struct table {
    std::vector<run> best;  // the best `count`, as best() orders them
    std::vector<run> last;  // the last `count`, the most recent first
    // The best `count` daily runs of the last seven days (today's included),
    // as best() orders them.
    std::vector<run> daily;
    long long runs = 0;     // good records in the file
};
// The folder of the recordings the file at `path` names: "recordings" beside it.
std::string recordings_dir(const std::string& path);
// Reads the file at `path` line by line into *out, the words of the runs it
// keeps from their recordings (a run whose recording is gone has none). Each damaged line up to
// WARNINGS_SHOWN prints "PATH:LINE: damaged record, skipped", the others
// "PATH: and N more damaged records, skipped" at the end. 0, also for a
// missing file (no runs); 1 when it is not a regular file, is larger than
// FILE_LIMIT or cannot be read: one line "PATH: reason", *out empty.
// `today` (YYYY-MM-DD, UTC; "" for the clock's) picks the days of the daily
// runs.
int scan(const std::string& path, table* out, size_t count = 10, const std::string& today = "");
// The same reading in slices, for a window that must not stop for long over
// a file of a million runs: scan_start (a refused file says so there), then
// scan_more until it gives 1, then scan_end for scan's result.
struct scanning;
struct scan_deleter {
    void operator()(scanning* s) const;
};
using reading = std::unique_ptr<scanning, scan_deleter>;
reading scan_start(const std::string& path, size_t count = 10, const std::string& today = "");
// Reads on through about `bytes` more of the file (at least a line's
// limit, at most what is left): 1 when the reading is done, 0 when more is left.
int scan_more(scanning& s, long long bytes);
int scan_end(scanning& s, table* out);
// Every good record of the file, in file order, with the warnings of scan
// (tests and tools; the game keeps only a table).
std::vector<run> read(const std::string& path);

// Each recording once: a run continued later has a line for every time it
// was left; only the last of them stays, at its own place. Runs without a
// recording all stay.
std::vector<run> once(const std::vector<run>& runs);
// The best ten: runs without words first; of them and then of the others,
// the won ones with the fewest moves, then the deepest floor, the higher
// level, more moves; equal runs in file order. A quit with no move is none.
std::vector<run> best(const std::vector<run>& runs, size_t count = 10);
// The last `count`, the most recent first.
std::vector<run> last(const std::vector<run>& runs, size_t count = 10);
// An aligned table of runs with a heading row, one line each: the killer as
// a player reads it, a run with words marked "*" after its name, a daily run
// "+".
void print_table(std::ostream& out, const std::vector<run>& runs);
// What `cota --runs` prints for the file at `path`, each recording once: the
// tables (the daily runs of the last seven days too, when there are any),
// what "*" and "+" mean when a run has them, and where the recordings are.
// 0; 1 when scan refused the file.
int print_runs(std::ostream& out, const std::string& path);

}  // namespace runlog
