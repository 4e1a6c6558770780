#include "scenes/spellmenu_internal.h"

#include <algorithm>

#include "rules/action.h"
#include "rules/cards.h"
#include "rules/gamestate.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "rules/world.h"

namespace spellmenu {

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

void give_card(int card) {
    if (deck_full()) return;  // the reward is lost, silently
    deck.push_back(card);
    // Gained cards join the pile at once, so they can be drawn before a rest.
    playdeck.push_back(card);
    remake_hand();
    ss(1) << "got a new card: " << CARDS[card].name;
    combatlog(ss(0).str());
}

int deck_full() { return deck.size() >= static_cast<size_t>(DECK_SIZE_MAX) ? 1 : 0; }

int deck_remaining() {
    return std::max(static_cast<int>(playdeck.size()) - HAND_SIZE_MAX, 0);
}

int cursor_pos() { return cursorpos; }

void move_cursor(int delta) {
    // Bounded by a full hand, not the current one: the cursor may rest on an
    // empty slot.
    cursorpos = std::clamp(cursorpos + delta, 0, HAND_SIZE_MAX - 1);
}

// Playing slot i spends entry i of the pile; the cards behind it move up.
static void spend_selected() {
    playdeck.erase(playdeck.begin() + cursorpos);
    remake_hand();
}

int use_card() {
    if (cursorpos < 0 || cursorpos >= static_cast<int>(hand.size())) return 0;
    int card = hand[cursorpos];
    if (card == CARD_SPADE) {
        // The spade needs a direction; the card is spent in spell_cb.
        castmenu::reset(spell_cb);
        return 0;
    }
    if (card < 0 || card >= CARD_COUNT) return 0;
    if (!action::dospell(card)) return 0;
    spend_selected();
    return 1;
}

void spell_cb(int confirmed) {
    if (!confirmed) return;  // backed out: the menu is on top again, unchanged
    // Spent even when the jump was refused for an obstruction.
    spend_selected();
    scene::clear(scene::SPELLMENU);
}

void remake_hand() {
    hand.clear();
    int n = std::min(static_cast<int>(playdeck.size()), HAND_SIZE_MAX);
    for (int i = 0; i < n; i++) hand.push_back(playdeck[i]);
}

int action(const userinput& in) {
    const std::string& key = in.token;
    if (key == "^l") {
        move_cursor(-1);
    } else if (key == "^r") {
        move_cursor(+1);
    } else if (key == "z") {
        if (use_card()) {
            scene::clear(scene::SPELLMENU);
            cleardead();
            return 1;
        }
    } else if (key == "s" || key == "x") {
        scene::clear(scene::SPELLMENU);
    }
    return 0;
}

void fresh() {
    deck.clear();
    playdeck.clear();
    hand.clear();
    cursorpos = 0;
}

}  // namespace spellmenu
