/*
 * Copies place and type from the description, then takes name and figures from the kinds table
 * when it has the type.
 */
#include "mapgen/mobmaker.h"

namespace mobmaker {

mob make(std::map<std::string, int>& desc) {
    mob m;
    m.x = desc["x"];
    m.y = desc["y"];
    m.type = desc["type"];
    m.name = "???";  // unknown kinds keep every default figure
    if (const monster_kind* k = monster_kind_of(m.type)) {
        m.name = k->name;
        m.level = k->level;
        m.xp = k->xp;
        m.maxhp = k->maxhp;
        m.atk = k->atk;
        m.def = k->def;
    }
    // Set after the lookup, so hp matches whichever maxhp the record ended with.
    m.hp = m.maxhp;
    return m;
}

}  // namespace mobmaker
