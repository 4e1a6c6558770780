// Where the boxes a player can click are drawn: the hand's cards in the
// status panel and the card reward's two cards. The drawing and the mouse
// both read them from here, so a box moved is moved for both.
#pragma once
#include <SDL.h>

namespace layout {

// The status panel's top left corner.
constexpr int PANEL_X = 1, PANEL_Y = 1;

// The card of hand slot `slot` (0 to 2): its back as drawn in the panel.
SDL_Rect hand_card(int slot);
// The slot whose card holds the pixel, or -1; `cards` the hand's size.
int hand_slot_at(int x, int y, int cards);

// The card reward's card `side` (0 left, 1 right): the highlight around it,
// which is also where a click takes it.
SDL_Rect reward_box(int side);
// The same card's top left corner, inside its box.
SDL_Point reward_card(int side);
// The side whose box holds the pixel, or -1.
int reward_side_at(int x, int y);

}  // namespace layout
