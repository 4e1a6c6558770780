// Tab in the dungeon: the whole combat log, newest line at the bottom.
#pragma once
#include "base/userinput.h"

namespace loghistory {

void reset();  // pushes LOGVIEW, scrolled to the newest line
// Up or the wheel away scrolls back, Down or the wheel towards forward
// (held keys too); any other fresh key press, button or click (`pressed`)
// closes it.
int step(const userinput& in);
void draw();


}  // namespace loghistory
