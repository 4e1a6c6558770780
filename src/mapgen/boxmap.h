// The floor generator: six rooms and straight corridors, furniture, the
// player's start and the monsters, or the boss floor.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace boxmap {

struct box {
    int x = 0;  // left wall column
    int y = 0;  // top wall row
    int w = 0;  // width, walls included (5..11)
    int h = 0;  // height, walls included (5..11)
};

extern int width;   // 40
extern int height;  // 40
extern std::vector<std::string> gmap;
extern std::vector<box> roomlist;
// {"x", "y", "type"} of each creature, the KIND_START marker first.
extern std::vector<std::map<std::string, int>> gmobs;

// The random searches for a room place or a cell have safety valves so that
// no floor can hang the game; these count, since program start, the searches
// that were relaxed, and of those the ones no cell could ever have satisfied.
extern long relaxed;
extern long hopeless;

// Builds floor `floor` of dungeon `seed` into gmap, roomlist and gmobs and
// prints its picture; the same two numbers always give the same floor.
// From floor 5 on it may be the boss floor. Always 0.
int buildmap(int seed, int floor);
// The same floor without its picture.
void build(int seed, int floor);
// Both from the floor's own seed (what they reseed the generator with): a
// floor a board hands out one at a time.
int buildmap_seeded(unsigned floor_seed, int floor);
void build_seeded(unsigned floor_seed, int floor);
// The dungeon seed of a player's name: of its first NAME_KEY_MAX letters and
// digits, case folded (*key when not null), each worth its character code
// less 96, the first three a hundred times. An empty key gives 0.
constexpr int NAME_KEY_MAX = 8;
int name_seed(const std::string& name, std::string* key);
// Writes the floor picture to standard output: each tile followed by a space,
// "*" on every creature; with kinds, "@" on the start and the digit of its
// kind on each monster instead.
void display(bool kinds);

// Where the player and the monsters of a normal floor are placed: the start
// at least START_LADDER_DIST from the ladder, MOBS_MIN to MOBS_MAX monsters
// each at least MOB_KEEP_DIST from the start and from the unlit brazier
// (straight-line distances, getdist), each of spawn_kind.
constexpr double START_LADDER_DIST = 10;
constexpr double MOB_KEEP_DIST = 6;
constexpr int MOBS_MIN = 7, MOBS_MAX = 13;
// The kind of a monster placed on floor `floor` with the generator's draw
// `r` (r % 3 == 2 gives the later of the floor's two kinds).
int spawn_kind(int floor, int r);
// The straight-line distance between two cells.
double getdist(int x1, int y1, int x2, int y2);

void fresh();  // the state of a fresh program

}  // namespace boxmap
