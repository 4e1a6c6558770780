// The deck, the draw pile, the hand and the spell menu scene.
#pragma once
#include <string>
#include <vector>

namespace spellmenu {

extern std::vector<int> deck;      // owned cards, in the order gained
extern std::vector<int> playdeck;  // draw pile; its first cards are the hand
extern std::vector<int> hand;      // first min(3, pile size) cards of the pile
extern int cursorpos;              // 0..2, kept between openings and games
constexpr int DECK_SIZE_MAX = 10;
constexpr int HAND_SIZE_MAX = 3;

void clear_deck();   // new game: deck = [heart]
void reset_cards();  // rest: the pile is the whole deck again
void give_card(int card);  // nothing when the deck is full
int deck_full();
int deck_remaining();  // cards behind the hand
int cursor_pos();
int action(const std::string& key);  // step routine; 1 when a card was played

// Internal; declared for the tests.
void move_cursor(int delta);
int use_card();
void spell_cb(int confirmed);
void remake_hand();

}  // namespace spellmenu
