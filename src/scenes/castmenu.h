// The direction chooser of the spade.
#pragma once
#include "base/userinput.h"

namespace castmenu {
extern int dir;  // a DIRECTION; DIR_RIGHT at every opening
// The callback of the opening in progress, or null.
extern void (*callback)(int confirmed);
// Pushes the chooser over the spell menu, aiming right. The callback runs once
// the chooser has left the stack: callback(0) when backed out with "x" (no
// spell cast), callback(1) after "z" cast the spade, even a refused jump.
void reset(void (*callback)(int));
// Step routine: the arrows aim, "z" casts, "x" backs out; always 0.
int step(const userinput& in);

}  // namespace castmenu
