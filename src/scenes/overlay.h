// Drawing shared by the overlays: a parchment panel.
#pragma once
#include <SDL.h>

namespace overlay {

// The status panel's parchment stretched over `area`; the rolled ends keep
// their width so the scroll reads as one.
void parchment(SDL_Rect area);

}  // namespace overlay
