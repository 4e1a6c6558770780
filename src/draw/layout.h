// Where the boxes a player can click or point at are drawn: the map's cells,
// the status panel (its parchment, the hand's cards, the draw pile, the
// figures) and the card reward's two cards. The drawing and the mouse both
// read them from here, so a box moved is moved for both.
#pragma once
#include <SDL.h>

namespace layout {

// A map cell is a square of this many pixels.
constexpr int CELL = 12;
// The screen square of map column c, row r under the camera.
SDL_Rect cell_square(int c, int r);
// The map cell under a pixel of the logical screen (px, py >= 0).
void cell_at(int px, int py, int* x, int* y);

// The status panel's top left corner, and its parchment.
constexpr int PANEL_X = 1, PANEL_Y = 1;
SDL_Rect panel();

// The card of hand slot `slot` (0 to 2): its back as drawn in the panel.
SDL_Rect hand_card(int slot);
// The slot whose card holds the pixel, or -1; `cards` the hand's size.
int hand_slot_at(int x, int y, int cards);
// Where the spell menu's pointer stands under slot `slot`.
SDL_Point hand_pointer(int slot);

// The draw pile: up to PILE_BACKS backs, back `j` 2 pixels up and right of
// the one before; the count of waiting cards over back `j` when it is the
// last; and the box that holds them all.
constexpr int PILE_BACKS = 3;
SDL_Rect pile_card(int j);
SDL_Point pile_count(int j);
SDL_Rect pile_box();

// The figure of row `row` (0 at the top), `w` pixels of text wide, against
// the screen's right edge.
SDL_Rect figure_box(int row, int w);

// The card reward's card `side` (0 left, 1 right): the highlight around it,
// which is also where a click takes it.
SDL_Rect reward_box(int side);
// The same card's top left corner, inside its box.
SDL_Point reward_card(int side);
// The side whose box holds the pixel, or -1.
int reward_side_at(int x, int y);

}  // namespace layout
