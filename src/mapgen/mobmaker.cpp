#include "mapgen/mobmaker.h"

namespace mobmaker {

namespace {
struct kind {
    int type;
    const char* name;
    int level, xp, maxhp, atk, def;
};
// The monster kinds; 5 is the boss.
const kind KINDS[] = {
    {1, "cakey", 1, 3, 4, 1, 0},
    {2, "scorp", 2, 6, 2, 2, 2},
    {3, "ghost", 3, 10, 5, 2, 5},
    {4, "fdisk", 4, 25, 15, 3, 2},
    {5, "gking", 5, 100, 30, 3, 3},
};
}  // namespace

mob make(std::map<std::string, int>& desc) {
    mob m;
    m.x = desc["x"];
    m.y = desc["y"];
    m.type = desc["type"];
    m.name = "???";  // unknown kinds keep every default figure
    for (const kind& k : KINDS)
        if (k.type == m.type) {
            m.name = k.name;
            m.level = k.level;
            m.xp = k.xp;
            m.maxhp = k.maxhp;
            m.atk = k.atk;
            m.def = k.def;
        }
    m.hp = m.maxhp;
    return m;
}

}  // namespace mobmaker
