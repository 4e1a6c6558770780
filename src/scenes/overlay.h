// Drawing shared by the overlays: a parchment panel, a question on one.
#pragma once
#include <SDL.h>

namespace overlay {

// The status panel's parchment stretched over `area`; the rolled ends keep
// their width so the scroll reads as one.
void parchment(SDL_Rect area);
// A one-line question on a parchment in the middle of the screen.
void question(const char* text);

}  // namespace overlay
