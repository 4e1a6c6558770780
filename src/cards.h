// The spell cards: the values held in the deck, the pile and the hand.
#pragma once

enum CARD {
    CARD_SPADE = 0,  // jumps SPADE_JUMP cells in a chosen direction
    CARD_HEART = 1,  // heals the player
    CARD_CLUB = 2,   // flames on the four cells beside the player
    CARD_DIAMOND = 3,  // flames on the four diagonal cells
    CARD_COUNT,
    CARD_BACK = CARD_COUNT,  // drawing only: the back of a card, no face
};

// The names the log gives the cards.
constexpr const char* CARD_NAMES[CARD_COUNT] = {"SPADE", "HEART", "CLUB", "DIAMOND"};

constexpr int SPADE_JUMP = 5;  // cells
