// The data folder the runs are kept in: making it, and the one warning a
// game gives when it cannot keep them (the game goes on without them).
#pragma once
#include <string>

namespace datafolder {

// Makes every folder of `path` not there yet. 0, or 1 with errno set (also
// when `path` is there but not a folder).
int make(const std::string& path);
// "cota: WHAT: <errno text>; the game goes on without it" on standard error,
// only the first time since the start (or the last reset).
void warn(const std::string& what);
// The same with the reason given: "cota: WHAT: WHY; the game goes on without it".
void warn(const std::string& what, const std::string& why);
void reset();  // the next warning is shown again (tests)

}  // namespace datafolder
