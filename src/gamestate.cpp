// STUB
#include "gamestate.h"
mob playermob; int movecount = 0; int dungeon_floor = 1; int seed = 6000;
void start_game() {} int stringtoseed(std::string) { return 0; } void reset_level(int) {} void player_rest() {}
void cleardead() {} int level_up() { return 0; } int chest_item() { return 0; } void callback_gotowinscene() {}
void revealfog() {} void reflowfog() {} void combatlog(const std::string&) {}
