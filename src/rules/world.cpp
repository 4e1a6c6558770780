#include "rules/world.h"

std::vector<std::string> gmap;
std::vector<std::string> fogofwar;
std::vector<mob> gmobs;
std::vector<mob> effects;
std::vector<gtext> gtexts;
std::vector<logentry> combat_log;
std::vector<std::string> cheats;

void reset_world() {
    gmap.clear();
    fogofwar.clear();
    gmobs.clear();
    effects.clear();
    gtexts.clear();
    combat_log.clear();
    cheats.clear();
}

std::stringstream& ss(int reset) {
    static std::stringstream stream(std::ios::in | std::ios::out);
    if (reset) {
        stream.str("");
        stream.clear();
    }
    return stream;
}
