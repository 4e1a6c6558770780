// The mouse's travel, for its own source and its tests.
#pragma once
#include <string>
#include "input/mouse.h"

namespace mouse {

// The arrow of the first step of a shortest path from the player to column
// x, row y over cells the player has seen, never through a monster in sight;
// the cell itself may be furniture, bumped by the last step. "" when there
// is no such path or the player stands there.
std::string step_to(int x, int y);

}  // namespace mouse
