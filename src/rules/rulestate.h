// The rules' whole state as one value: everything a later move reads, the
// chests' and card offers' random sequence included. Taken
// and put back between two key tokens, and hashed after every move so that a
// replay can tell the moment it leaves the recorded run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "rules/chance.h"
#include "rules/world.h"

namespace rulestate {

struct state {
    std::vector<std::string> gmap, fogofwar;
    std::vector<mob> gmobs, effects;
    std::vector<gtext> gtexts;
    std::vector<logentry> combat_log;
    std::vector<std::string> cheats;
    mob player;
    int movecount = 0, dungeon_floor = 1, seed = 6000;
    int log_colour = 0, log_colour_move = 0;
    std::vector<int> deck, playdeck, hand;
    int cursor = 0;  // the spell menu's, kept from game to game
    chance::state rand;
};

// The live state, copied.
state capture();
// Makes `s` the live state, the random sequence's included. The floor generator keeps
// nothing a later move reads (every floor is built afresh from the seed), so
// it is not part of it.
void apply(const state& s);

// A 32-bit FNV-1a (a word at a time) of what decides the later moves: map, fog, player,
// monsters, deck, pile, hand and spell cursor, floor, moves, seed, the log's
// colour and the move it was taken at, the random sequence's state. The flames, the
// floating numbers, the log's text and the words are left out: they follow
// from the rest, and a reworded message or a shorter-lived number must not
// invalidate a recording. Cheap enough for every move of a replay.
uint32_t hash();
// The same of a captured state: hash(capture()) == hash().
uint32_t hash(const state& s);

}  // namespace rulestate
