/*
 * Judges a dead end from one walk over the live map and monsters, searching the owned deck for
 * CARD_SPADE only when that walk found nothing.
 */
#include "rules/reach.h"
#include <algorithm>
#include "base/cards.h"
#include "rules/gamestate.h"
#include "rules/deck.h"

namespace reach {

reached now() { return from(gmap, gmobs, playermob.x, playermob.y); }

int dead_end_of(const reached& r, const std::vector<int>& deck) {
    if (way_on(r) || r.chests > 0 || r.unlit > 0) return 0;
    return std::find(deck.begin(), deck.end(), CARD_SPADE) == deck.end() ? 1 : 0;
}

int dead_end() {
    if (gmap.empty()) return 0;
    return dead_end_of(now(), cards::deck);
}

}  // namespace reach
