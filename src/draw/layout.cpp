#include "draw/layout.h"

#include "draw/display.h"
#include "shell/game.h"

namespace layout {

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

SDL_Rect reward_box(int side) {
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
