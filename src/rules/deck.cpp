#include "rules/deck_internal.h"

#include <algorithm>

#include "base/cards.h"
#include "rules/chance.h"
#include "rules/gamestate.h"
#include "rules/world.h"

namespace cards {

std::vector<int> deck;
std::vector<int> playdeck;
std::vector<int> hand;
int cursorpos = 0;

void clear_deck() {
    deck.clear();
    deck.push_back(CARD_HEART);
    reset_cards();
}

void reset_cards() {
    playdeck = deck;
    remake_hand();
}

void draw_offer(int* first, int* second) {
    *first = chance::rand() % CARD_COUNT;
    do {
        *second = chance::rand() % CARD_COUNT;
    } while (*second == *first);
}

void give_card(int card) {
    if (deck_full()) return;  // the reward is lost, silently
    deck.push_back(card);
    // Gained cards join the pile at once, so they can be drawn before a rest.
    playdeck.push_back(card);
    remake_hand();
    ss(1) << "got a new card: " << CARDS[card].name;
    combatlog(ss(0).str());
}

// Slot i of the hand is entry i of the pile.
void spend(int slot) {
    playdeck.erase(playdeck.begin() + slot);
    remake_hand();
}

int deck_full() { return deck.size() >= static_cast<size_t>(DECK_SIZE_MAX) ? 1 : 0; }

int deck_remaining() {
    return std::max(static_cast<int>(playdeck.size()) - HAND_SIZE_MAX, 0);
}

int cursor_pos() { return cursorpos; }

void remake_hand() {
    hand.clear();
    int n = std::min(static_cast<int>(playdeck.size()), HAND_SIZE_MAX);
    for (int i = 0; i < n; i++) hand.push_back(playdeck[i]);
}

}  // namespace cards
