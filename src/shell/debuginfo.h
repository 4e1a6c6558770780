// Diagnostic aid: SDL window-event numbers and their names.
#pragma once
#include <map>
#include <string>

namespace debuginfo {
extern std::map<int, std::string> event_names;  // 1 .. 14
}
