// Drawing shared by the overlays: a parchment panel and shadowed text.
#pragma once
#include <SDL.h>
#include <string>

namespace overlay {

struct colour {
    int r, g, b;
};

constexpr int GLYPH = 8;  // font cell in logical pixels

// The status panel's parchment stretched over `area`; the rolled ends keep
// their width so the scroll reads as one.
void parchment(SDL_Rect area);
// Text with a one-pixel shadow down and to the right; leaves the font white.
void text(int x, int y, const std::string& s, colour shade, colour ink);

}  // namespace overlay
