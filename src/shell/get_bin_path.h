// The running executable's own path.
#pragma once
#include <string>

namespace game {

// The executable's full path (/proc/self/exe on Linux; /cota/bin/cota in the
// browser, beside the data packed under /cota/). When it cannot be
// read, prints "get_bin_path error: " with what failed and the system's
// reason, and ends the process with status 1.
std::string get_bin_path();

}  // namespace game
