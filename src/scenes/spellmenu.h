// The deck, the draw pile, the hand and the spell menu scene.
#pragma once
#include "input/userinput.h"
#include <vector>

namespace spellmenu {

extern std::vector<int> deck;      // owned CARDs, in the order gained
extern std::vector<int> playdeck;  // draw pile; its first cards are the hand
extern std::vector<int> hand;      // first min(3, pile size) cards of the pile
extern int cursorpos;              // 0..2, kept between openings and games
constexpr int DECK_SIZE_MAX = 10;
constexpr int HAND_SIZE_MAX = 3;

void clear_deck();   // new game: deck = [heart], and the pile is the deck
void reset_cards();  // rest: the pile is the whole deck again
// Adds a card to the deck and the pile with a log line; nothing when full.
void give_card(int card);
int deck_full();       // 1 when the deck holds DECK_SIZE_MAX cards
int deck_remaining();  // cards behind the hand, never below 0
int cursor_pos();      // the selected hand slot
// Step routine: arrows move the cursor, "z" plays the card (the spade via the
// direction chooser), "s" or "x" close; 1 when a card was played.
int action(const userinput& in);

void fresh();  // the state of a fresh program

}  // namespace spellmenu
