/*
 * Offers two cards, lets one be picked and pulses the highlight meanwhile. A reset stores the
 * offer in card_1 and card_2 before pushing the scene; step then moves pos or hands over the
 * pointed card, and draw reads the same variables.
 */
#include "scenes/cardpicker_internal.h"

#include <SDL.h>
#include <algorithm>

#include "base/cards.h"
#include "draw/display.h"
#include "draw/layout.h"
#include "shell/drawlist.h"
#include "shell/game.h"
#include "scenes/scenes.h"
#include "rules/deck.h"

namespace cardpicker {

int card_1 = CARD_SPADE;
int card_2 = CARD_CLUB;
int pos = 0;
int colormod = 0;
int dir = 1;

void reset() {
    // Returning here leaves the previous offer, the pointer and the stack as they were.
    if (cards::deck_full()) return;
    cards::draw_offer(&card_1, &card_2);
    pos = 0;
    // The pulse carries on from the last offer.
    scene::add(scene::CARDPICKER);
}

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "z") {
        cards::give_card(pos == 0 ? card_1 : card_2);
        scene::clear(scene::CARDPICKER);
    } else if (key == "^r") {
        pos = 1;
    } else if (key == "^l") {
        pos = 0;
    }
    // Clamping makes the pulse land exactly on its ends, which the equality test below needs to
    // turn it round: 48 + 4 is cut to 50, then it falls 46, 42 and so on.
    colormod = std::clamp(colormod + 4 * dir, 0, COLOR_MAX);
    if (colormod == 0 || colormod == COLOR_MAX) dir = -dir;
    return 0;
}

// Cards are shown at twice the sheet size; every face is squeezed to the
// heart's size, so the wider club fits the same frame.
constexpr int BACK_W = 32, BACK_H = 36;
constexpr int FACE_W = 28, FACE_H = 32;

static void draw_card(int card, int x, int y) {
    SDL_Rect back = {x, y, BACK_W, BACK_H};
    drawlist::copy(display::sprites, &display::cardback, &back);
    const SDL_Rect* face = display::card_face(card);
    if (!face) return;
    // The 2-pixel shift centres the 28 by 32 face on the 32 by 36 back.
    SDL_Rect dst = {x + 2, y + 2, FACE_W, FACE_H};
    drawlist::copy(display::sprites, face, &dst);
}

int pointed() { return pos; }

int offered(int side) { return side == 0 ? card_1 : card_2; }

void draw() {
    SDL_Rect glow = layout::reward_box(pos == 0 ? 0 : 1);
    drawlist::colour((150 + colormod) % 256, 0, 0, 180);
    drawlist::fill(glow);
    const SDL_Point left = layout::reward_card(0), right = layout::reward_card(1);
    draw_card(card_1, left.x, left.y);
    draw_card(card_2, right.x, right.y);
}

}  // namespace cardpicker
