// What went wrong with the settings and data files, kept for the help: a
// player started from a desktop menu never sees standard error.
#pragma once
#include <string>
#include <vector>

namespace problems {

// Prints `line` on standard error and keeps it; a line kept already is
// printed again but kept once.
void report(const std::string& line);
// Keeps `line` for the help without printing it: for what a player need not
// be told unless they look (no sound device).
void keep(const std::string& line);
const std::vector<std::string>& all();  // oldest first
void reset();  // none, as a fresh program has it

}  // namespace problems
