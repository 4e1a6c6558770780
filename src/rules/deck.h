// The spell cards a player holds: the deck, the draw pile, the hand taken
// from its top, and the slot the spell menu points at.
#pragma once
#include <vector>

namespace cards {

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
// Spends the card in hand slot `slot` (0..hand size - 1): the cards behind
// it move up and the next one of the pile enters the hand on the right.
void spend(int slot);
// The two different cards a lit brazier offers, drawn from the random
// sequence (chance), the first first.
void draw_offer(int* first, int* second);
int deck_full();       // 1 when the deck holds DECK_SIZE_MAX cards
int deck_remaining();  // cards behind the hand, never below 0
int cursor_pos();      // the selected hand slot

}  // namespace cards
