// Game-state bookkeeping: new games, floors, rests, fog, deaths, levels,
// chests and the combat log.
#pragma once
#include <string>
#include "mapgen/boxmap.h"
#include "rules/world.h"

extern mob playermob;       // the player; name typed on the title screen
extern int movecount;       // completed turns of the current game
extern int dungeon_floor;   // 1 at game start, +1 per ladder
extern int seed;            // the dungeon seed of the current game (from the name)
// A sealed day's floor past the first is built from the seed its board gave
// for it; 0 for every other floor, which follows from `seed`.
extern unsigned floor_seed;
// The log's colour flag and the move count it was last taken at; kept from
// game to game, so a recording holds them.
extern int log_colour;
extern int log_colour_move;

// Sets a new game up from the player's name (figures, deck, log, the last
// game's flames and numbers cleared; cheats applied) and opens the game scene
// under a fade-in.
void start_game();
// The longest name the title takes; the seed reads no further.
constexpr int NAME_LENGTH_MAX = boxmap::NAME_KEY_MAX;
// The seed of a name: letters and digits only, at most NAME_LENGTH_MAX of
// them, case folded; prints "seed: KEY  SEED". An empty key gives 0.
int stringtoseed(std::string name);
// Builds floor dungeon_floor into gmap/gmobs; flag 0 rebuilds it in place for
// a rest (opened chests and lit braziers kept, fog and position kept).
void reset_level(int flag);
// Reseeds the random sequence (chance) from the clock, restores hit points, refills the hand.
void player_rest();

// Removes the dead monsters (hp 0 or less) with a log line each, awarding
// their experience unless more than two levels below the player; the boss's
// death starts the victory fade once all are gone.
void cleardead();
// The experience that raises `level` to the next one.
int level_threshold(int level);
// A chest's gift: 1 for a weapon or armour upgrade (never above the level),
// 0 for the bean (+4 hp, over the maximum too).
int chest_item();

// Opens the spotlight around the player: visible within 3 steps, remembered
// at 4; nothing without a fog map.
void revealfog();
void reflowfog();  // demotes every visible cell to remembered

// Appends one line to the combat log: the colour flag turns over with each
// turn that logs (never reset, not even by a new game); the latest 50 kept.
void combatlog(const std::string& text);

