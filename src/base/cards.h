// The spell cards: the values held in the deck, the pile and the hand.
#pragma once

enum CARD {
    CARD_SPADE = 0,    // jumps SPADE_JUMP cells in a chosen direction
    CARD_HEART = 1,    // heals the player
    CARD_CLUB = 2,     // flames on the four cells beside the player
    CARD_DIAMOND = 3,  // flames on the four diagonal cells
    CARD_COUNT,
    CARD_BACK = CARD_COUNT,  // drawing only: the back of a card, no face
};

// The name the log gives a card, and the sheet sprite of its face.
struct card_kind {
    const char* name;
    const char* face;  // a sprite name of the sheet's source
};

constexpr card_kind CARDS[CARD_COUNT] = {
    {"SPADE", "spade"},
    {"HEART", "heart"},
    {"CLUB", "club"},
    {"DIAMOND", "diamond"},
};

constexpr int SPADE_JUMP = 5;  // cells
