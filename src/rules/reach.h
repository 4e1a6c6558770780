// What the player can get to on foot on the current floor, and whether the
// run is in a dead end there.
#pragma once
#include <string>
#include <vector>
#include "mapgen/walk.h"
#include "rules/world.h"

namespace reach {

// The walk itself is the generator's (mapgen/walk.h), so that the game, the
// floor viewer and the board judge a floor by the same routine.
using walk::reached;
using walk::from;
using walk::way_on;

// What the player can reach on the current floor (gmap, gmobs, playermob).
reached now();
// 1 when nothing in reach can lead on: no way on, no CARD_SPADE in `deck` (the
// cards owned), no closed chest and no unlit brazier; else 0.
int dead_end_of(const reached& r, const std::vector<int>& deck);
// 1 when the run is in a dead end on the current floor, with the cards the
// player owns; 0 when there is no floor.
int dead_end();

}  // namespace reach
