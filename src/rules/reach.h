// What the player can get to on foot on a floor: the cells a walk can reach,
// where a monster in the way is no wall (it can be fought) and furniture is
// used from a cell beside it, never crossed.
#pragma once
#include <string>
#include <vector>
#include "rules/world.h"

namespace reach {

// What a walk from one cell can get to: furniture counts when it stands beside
// a reached cell, a monster when it stands on one.
struct reached {
    int ladder = 0;    // 1 when a ladder can be climbed down
    int boss = 0;      // 1 when the Ash Tyrant can be fought
    int chests = 0;    // closed chests that can be opened
    int unlit = 0;     // unlit braziers that can be lit
    int lit = 0;       // lit braziers to rest at
    int monsters = 0;  // monsters that can be fought, the Ash Tyrant among them
    int cells = 0;     // cells that can be stood on, the start included
};

// What a walk from column x, row y of `map` reaches with `monsters` on it; the
// start counts as a cell to stand on whatever its tile. All zero when the start
// is off the map.
reached from(const std::vector<std::string>& map, const std::vector<mob>& monsters, int x, int y);
// What the player can reach on the current floor (gmap, gmobs, playermob).
reached now();
// 1 when the way on is in reach: a ladder, or the Ash Tyrant where he waits;
// else 0.
int way_on(const reached& r);
// 1 when nothing in reach can lead on: no way on, no CARD_SPADE in `deck` (the
// cards owned), no closed chest and no unlit brazier; else 0.
int dead_end_of(const reached& r, const std::vector<int>& deck);
// 1 when the run is in a dead end on the current floor, with the cards the
// player owns; 0 when there is no floor.
int dead_end();

}  // namespace reach
