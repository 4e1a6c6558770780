// The fades' state, for their own source and their tests.
#pragma once
#include "scenes/fade.h"

namespace fadeblack {
extern int fadeval;  // 0 clear .. 255 black
extern int mdir;     // +1 to black, -1 from black
extern int speed;    // 8
extern void (*callback)();
}  // namespace fadeblack

namespace fadewhite {
extern int fadeval;  // 0 .. 160
extern int mdir;     // +1 rising, -1 falling
extern int speed;    // 4
}  // namespace fadewhite
