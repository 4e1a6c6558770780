// Times written into file names, recordings, the runs file and the board:
// always in UTC, so they sort and compare the same on every machine.
#pragma once
#include <ctime>
#include <string>

namespace utctime {

// `t` in UTC through strftime's `shape` ("%Y-%m-%d"); at most 63 bytes.
std::string format(time_t t, const char* shape);

}  // namespace utctime
