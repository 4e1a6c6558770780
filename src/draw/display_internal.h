// The drawing module's parts, for its own source and its tests.
#pragma once
#include <SDL.h>
#include <string>
#include "draw/display.h"
#include "draw/text.h"

namespace display {

extern int animtt;    // frames since the phase last changed
extern int showmenu;  // status panel switch, always 1

void draw_shadow(SDL_Rect r);  // the dark oval a sprite in the cell r stands on
// A card back at (x, y) with the face of `card` on it; CARD_BACK shows the
// back alone.
void drawcard(int card, int x, int y);
// A panel line right-aligned on the screen's edge at text row `row`, with a
// one-pixel black shadow.
void menu_text(int row, const std::string& s, text::colour ink);

}  // namespace display
