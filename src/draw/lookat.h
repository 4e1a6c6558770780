// What the player sees under a resting pointer, named in one line at the
// bottom of the map.
#pragma once
#include <SDL.h>
#include <string>

namespace lookat {

// The name of what the player sees at column x, row y: a monster in sight
// ("cakey, level 1, 3 hit points"), the player ("you, ..."), the furniture
// ("ladder down", "opened chest", "lit brazier") or the ground ("floor",
// "wall"). A remembered cell names its tile only; "" for a cell never seen,
// a void one, or one off the map.
std::string label(int x, int y);
// Where the label is drawn: a band above the combat log's six lines.
SDL_Rect band();

}  // namespace lookat
