// STUB
#include "gamestate.h"
#include <cctype>
#include <cstdio>

// Only the first eight letters or digits count, lower-cased; everything else is skipped. The first
// three sum into head, the rest into tail: "Abcd" gives 6 and 4, so 604. An empty key gives 0.
int stringtoseed(std::string name) {
    std::string key;
    for (char ch : name) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (key.size() < 8 && ok) key += c;
    }
    int head = 0, tail = 0;
    // Letters count 1 to 26; digits lie below 'a' in ASCII and count negative, '0' as -48.
    for (size_t i = 0; i < key.size(); i++) (i < 3 ? head : tail) += key[i] - 96;
    int result = head * 100 + tail;
    std::printf("seed: %s  %d\n", key.c_str(), result);
    std::fflush(stdout);
    return result;
}
mob playermob; int movecount = 0; int dungeon_floor = 1; int seed = 6000;
void start_game() {}  void reset_level(int) {} void player_rest() {}
void cleardead() {} int level_up() { return 0; } int chest_item() { return 0; } void callback_gotowinscene() {}
void revealfog() {} void reflowfog() {} void combatlog(const std::string&) {}
