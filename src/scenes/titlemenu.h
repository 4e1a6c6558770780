// The title scene: name entry.
#pragma once
#include "base/userinput.h"

namespace titlemenu {
void reset();  // pushes TITLE and a fade-in
// Step routine: letters and digits build the name (8 at most), "^bs" takes
// one off, "^ret" with a name fades out into a new game; always 0.
int step(const userinput& in);
}  // namespace titlemenu
