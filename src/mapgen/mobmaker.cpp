#include "mapgen/mobmaker.h"

namespace mobmaker {

namespace {
struct kind {
    int type;
    const char* name;
    int level, xp, maxhp, atk, def;
};
// The figures of every monster kind.
const kind KINDS[] = {
    {KIND_CAKEY, "cakey", 1, 3, 4, 1, 0},
    {KIND_SCORP, "scorp", 2, 6, 2, 2, 2},
    {KIND_GHOST, "ghost", 3, 10, 5, 2, 5},
    {KIND_FDISK, "fdisk", 4, 25, 15, 3, 2},
    {KIND_GKING, "gking", 5, 100, 30, 3, 3},
};
static_assert(sizeof KINDS / sizeof KINDS[0] == KIND_COUNT - 1, "every monster kind has figures");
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
