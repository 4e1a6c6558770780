// The record of past runs: runs.tsv in the data folder, one tab-separated
// line per ended run under a header line. Lines are only ever appended.
#pragma once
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
};

// The header line (no newline).
std::string header();
// The line of one run (no newline); tabs and newlines in names become spaces.
std::string format(const run& r);
// One line back into a run; false when it is not a whole, good record.
bool parse(const std::string& line, run* out);

// Appends `r` to the file at `path` with one write under an exclusive lock,
// the header first when the file is empty, a newline first when the last
// line was cut, then flushes it to the disk. 0, or 1 with errno set.
int append(const std::string& path, const run& r);
// Every good record of the file, in file order; each damaged line prints
// "PATH:LINE: damaged record, skipped" on standard error. A missing file
// holds no runs.
std::vector<run> read(const std::string& path);

// Each recording once: a run continued later has a line for every time it
// was left; only the last of them stays, at its own place. Runs without a
// recording all stay.
std::vector<run> once(const std::vector<run>& runs);
// The best ten: won first, then the deepest floor, the higher level, fewer
// moves; equal runs in file order.
std::vector<run> best(const std::vector<run>& runs, size_t count = 10);
// The last `count`, the most recent first.
std::vector<run> last(const std::vector<run>& runs, size_t count = 10);
// An aligned table of runs with a heading row, one line each.
void print_table(std::ostream& out, const std::vector<run>& runs);
// What `cota --runs` prints for the file at `path` (each recording once);
// always 0.
int print_runs(std::ostream& out, const std::string& path);

}  // namespace runlog
