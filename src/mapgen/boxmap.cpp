// STUB
#include "mapgen/boxmap.h"
namespace boxmap {
int width = 40, height = 40; std::vector<std::string> gmap; std::vector<box> roomlist; std::vector<std::map<std::string, int>> gmobs;
int buildmap(int, int) { return 0; } void display() {} int intersect(const box&, const box&) { return 0; }
void make_rooms() {} void make_corridors(char) {} void make_furniture() {} void make_mobs(int) {} void make_boss_room() {}
void room_pos(int*, int*, box**) {} void mob_pos(int*, int*) {} double getdist(int, int, int, int) { return 0; } bool find_tile(int*, char) { return false; }
}
