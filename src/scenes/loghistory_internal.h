// The history's scrolling, for its own source and its tests.
#pragma once
#include "scenes/loghistory.h"

namespace loghistory {

extern int offset;  // lines scrolled back from the newest, 0..max_offset()
int rows();         // lines the overlay shows at once on this screen
int max_offset();   // 0 when the whole log fits

}  // namespace loghistory
