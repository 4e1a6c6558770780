/*
 * Holds the storage for the world's globals and one string stream shared by all callers.
 */
#include "rules/world.h"

std::vector<std::string> gmap;
std::vector<std::string> fogofwar;
std::vector<mob> gmobs;
std::vector<mob> effects;
std::vector<gtext> gtexts;
std::vector<logentry> combat_log;
std::vector<std::string> cheats;

std::stringstream& ss(int reset) {
    static std::stringstream stream(std::ios::in | std::ios::out);
    if (reset) {
        stream.str("");
        // str() leaves the error bits set.
        stream.clear();
    }
    return stream;
}
