// The runs that can be continued: recordings of version 2 in the data
// folder whose run was quit (Escape, the close button, a signal) or whose
// game was killed, newest first.
#pragma once
#include <ctime>
#include <string>
#include <vector>

namespace unfinished {

struct run {
    std::string file;  // the recording's file name in its folder
    std::string name;
    int floor = 1, level = 1, moves = 0;
    int words = 0;     // 1 when it was started with words (power5, level5, any other)
    time_t when = 0;   // when it was last played (the file's last change)
    std::string date;  // `when` in UTC: "2026-12-21 03:50"
};

// The unfinished runs of `dir`, the most recently played first (equal times:
// the later file name first), at most `count`. Recordings that ended (a
// death, a victory), of version 1, and files that are not regular files or
// not recordings are left out; a damaged one says so in its one line. A
// missing folder holds none.
std::vector<run> list(const std::string& dir, size_t count = 50);

}  // namespace unfinished
