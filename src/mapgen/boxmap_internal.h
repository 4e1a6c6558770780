// The floor generator's steps, for its own source and its tests.
#pragma once
#include "mapgen/boxmap.h"

namespace boxmap {

int intersect(const box& a, const box& b);  // 1 when closer than one void cell
void make_rooms();              // six rooms that keep apart, drawn into gmap
void make_corridors(char type);  // 'h' or 'v' (anything else stops the game)
void make_furniture();          // two to five chests, a brazier, a ladder
// The start marker and 7 to 13 monsters of the floor's kinds, away from the
// start and the brazier; fewer when the rooms run out of free cells.
void make_mobs(int floor);
void make_boss_room();  // the corner room, the start and the boss
// The first cell of `tile` in row order into pos[0], pos[1]; false (pos
// untouched) when there is none.
bool find_tile(int* pos, char tile);

}  // namespace boxmap
