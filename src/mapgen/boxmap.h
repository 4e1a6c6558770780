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
extern std::vector<std::map<std::string, int>> gmobs;  // start marker first

// The random searches for a room place or a cell have safety valves so that
// no floor can hang the game; these count, since program start, the searches
// that were relaxed, and of those the ones no cell could ever have satisfied.
extern long relaxed;
extern long hopeless;

// Builds floor `floor` of dungeon `seed` and prints its picture; always 0.
int buildmap(int seed, int floor);
// Writes the floor picture to standard output: each tile followed by a space,
// "*" on every creature; with kinds, "@" on the start and the digit of its
// kind on each monster instead.
void display(bool kinds);

// Internal; declared for the tests.
int intersect(const box& a, const box& b);  // 1 when too close
void make_rooms();
void make_corridors(char type);             // 'h' or 'v'
void make_furniture();
void make_mobs(int floor);
void make_boss_room();
// Free room cell (and, for mob_pos, no creature on it); -1, -1 and a null
// room when the floor has no room floor cell left.
void room_pos(int* x, int* y, box** room);
void mob_pos(int* x, int* y);
double getdist(int x1, int y1, int x2, int y2);
bool find_tile(int* pos, char tile);

}  // namespace boxmap
