/*
 * Computes boxes from the camera, the screen size and the sprites' sizes, and finds which box
 * holds a pixel. The hit tests call the same functions that give the boxes, so the two cannot
 * drift apart.
 */
#include "draw/layout.h"

#include "draw/display.h"
#include "shell/game.h"

namespace layout {

SDL_Rect cell_square(int c, int r) {
    return {(c - display::camera.x) * CELL, (r - display::camera.y) * CELL, CELL, CELL};
}

// Undoes cell_square: with camera.x at 10, pixel 30 gives column 12. The result is not checked
// against the map's edges.
void cell_at(int px, int py, int* x, int* y) {
    *x = display::camera.x + px / CELL;
    *y = display::camera.y + py / CELL;
}

SDL_Rect panel() { return {PANEL_X, PANEL_Y, display::parchment.w, display::parchment.h}; }

SDL_Rect hand_card(int slot) {
    return {PANEL_X + 22 + 17 * slot, PANEL_Y + 6, display::cardback.w, display::cardback.h};
}

int hand_slot_at(int x, int y, int cards) {
    const SDL_Point p = {x, y};
    for (int i = 0; i < cards; i++) {
        const SDL_Rect box = hand_card(i);
        if (SDL_PointInRect(&p, &box)) return i;
    }
    return -1;
}

SDL_Point hand_pointer(int slot) { return {hand_card(slot).x + 5, PANEL_Y + 26}; }

SDL_Rect pile_card(int j) {
    return {PANEL_X + 73 + 2 * j, PANEL_Y + 6 - 2 * j, display::cardback.w, display::cardback.h};
}

SDL_Point pile_count(int j) {
    const SDL_Rect back = pile_card(j);
    return {back.x + 4, back.y + 5};
}

SDL_Rect pile_box() {
    // The backs, and room for a count of two digits over the top one.
    const SDL_Rect first = pile_card(0);
    // The third back stands 4 pixels up and right of the first, hence the 4 in height; the width
    // adds 4 more for the digits.
    return {first.x, first.y - 4, first.w + 8, first.h + 4};
}

SDL_Rect figure_box(int row, int w) { return {game::width - w - 1, game::GLYPH * row + 1, w + 1, game::GLYPH}; }

SDL_Rect reward_box(int side) {
    // On a 320-pixel screen the boxes span 112 to 151 and 168 to 207, evenly about the middle; the
    // gap between belongs to neither side.
    return {game::width / 2 + (side == 0 ? -48 : 8), game::height / 2 - 22, 40, 44};
}

SDL_Point reward_card(int side) {
    const SDL_Rect box = reward_box(side);
    return {box.x + 4, box.y + 4};
}

int reward_side_at(int x, int y) {
    const SDL_Point p = {x, y};
    for (int side = 0; side < 2; side++) {
        const SDL_Rect box = reward_box(side);
        if (SDL_PointInRect(&p, &box)) return side;
    }
    return -1;
}

}  // namespace layout
