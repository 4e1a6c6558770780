// Tab in the dungeon: the whole combat log, newest line at the bottom.
#pragma once
#include <string>

namespace loghistory {

extern int offset;  // lines scrolled back from the newest, 0..max_offset()

void reset();  // pushes LOGVIEW, scrolled to the newest line
int rows();        // lines the overlay shows at once on this screen
int max_offset();  // 0 when the whole log fits
// Up scrolls back, Down forward, held or not; any other fresh key press or
// button (controls::pressed) closes it.
int step(const std::string& key);
void draw();

}  // namespace loghistory
