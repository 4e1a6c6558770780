// What the player can get to on foot on a floor: the cells a walk can reach,
// where a monster in the way is no wall (it can be fought) and furniture is
// used from a cell beside it, never crossed; and whether a whole dungeon can
// be walked down to the Ash Tyrant.
#pragma once
#include <string>
#include <vector>
#include "base/mob.h"

namespace walk {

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
// 1 when the way on is in reach: a ladder, or the Ash Tyrant where he waits;
// else 0.
int way_on(const reached& r);
// What a walk from the start of the floor boxmap built last reaches, with its
// monsters' kinds and cells; all zero when it has no creatures.
reached floor_reach();

// The deepest floor sealed_floor builds looking for the boss's floor.
constexpr int FLOORS_MAX = 64;
// The first floor of dungeon `seed`, from floor 1 down to the boss's, whose
// way on is out of reach on foot from its start; 0 when every one can be
// walked across and the Ash Tyrant reached; FLOORS_MAX + 1 when no boss's
// floor comes by FLOORS_MAX. Prints nothing; the generator's maps, counters
// and random sequence are left as they were.
int sealed_floor(int seed);
// 1 when floor `floor` built from its own seed (boxmap::build_seeded) can be
// walked from its start to its way on; 0 when it cannot. As quiet as
// sealed_floor, and as careful of the generator.
int floor_passes(unsigned floor_seed, int floor);

}  // namespace walk
