// The title scene: name entry.
#pragma once
#include <string>
#include "base/userinput.h"

namespace titlemenu {
// Pushes TITLE and a fade-in; after a daily run the name field is empty
// (an ordinary run's name stays, to be played again or changed).
void reset();
// Step routine: letters and digits build the name (8 at most), "^bs" takes
// one off, "^ret" with a name fades out into a new game; always 0.
int step(const userinput& in);
// 1 once after F6 asked for today's run on the title (the main loop starts
// it), else 0.
int take_daily();
// Starts a new game of `name` as Return does: the title fades out into it.
void start_run(const std::string& name);
}  // namespace titlemenu
