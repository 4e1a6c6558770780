// The direction chooser of the spade.
#pragma once
#include <string>

namespace castmenu {
extern int dir;  // 0 up, 1 right, 2 down, 3 left
extern void (*callback)(int confirmed);
void reset(void (*callback)(int));
int step(const std::string& key);
}  // namespace castmenu
