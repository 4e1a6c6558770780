// Text on the screen, in the bitmap font (game::qbcolor and game::qbprint):
// plain, with a one-pixel shadow, with the screens' two-pixel outline, and
// centred. Every variant leaves the font white.
#pragma once
#include <string>
#include "shell/game.h"

namespace text {

struct colour {
    int r, g, b;
};

constexpr colour WHITE = {255, 255, 255};
constexpr colour BLACK = {0, 0, 0};

// Pixels the string takes across: one glyph cell a byte.
inline int width(const std::string& s) { return game::GLYPH * static_cast<int>(s.size()); }
// The left edge that centres `s` on the screen; wider lines start left of 0.
int centre_x(const std::string& s);

void plain(int x, int y, const std::string& s, colour ink);
// A one-pixel shadow down and to the right under the ink.
void shadowed(int x, int y, const std::string& s, colour shade, colour ink);
// White with a two-pixel dark red outline; "" draws nothing. With the cache
// on, each text is drawn into a texture once and reused until it changes.
void outlined(int x, int y, const std::string& s);
// outlined, centred on the screen at row y; wider lines start left of the
// screen and are cut evenly.
void centred(int y, const std::string& s);

void use_cache(int on);  // 1: outlined reuses cached textures; 0: letter by letter
void drop_cache();       // frees them: before the renderer goes, or after it lost them

}  // namespace text
