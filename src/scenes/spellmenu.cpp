#include "scenes/spellmenu_internal.h"

#include <algorithm>

#include "rules/action.h"
#include "base/cards.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"

namespace spellmenu {

using cards::cursorpos;
using cards::hand;

void move_cursor(int delta) {
    // Bounded by a full hand, not the current one: the cursor may rest on an
    // empty slot.
    cursorpos = std::clamp(cursorpos + delta, 0, cards::HAND_SIZE_MAX - 1);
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
    cards::spend(cursorpos);
    return 1;
}

void spell_cb(int confirmed) {
    if (!confirmed) return;  // backed out: the menu is on top again, unchanged
    // Spent even when the jump was refused for an obstruction.
    cards::spend(cursorpos);
    scene::clear(scene::SPELLMENU);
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

}  // namespace spellmenu
