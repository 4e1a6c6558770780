// The rules' whole state as one value: everything a later move reads, the
// chests' and card offers' random sequence included. Taken
// and put back between two key tokens, and hashed after every move so that a
// replay can tell the moment it leaves the recorded run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "rules/chance.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/world.h"

namespace rulestate {

struct state {
#define RULE(field, live, fresh, hashed) decltype(::live) field = fresh;
#include "rules/rulerows.h"
#undef RULE
};

// The live state, copied: every row of rules/rulerows.h.
state capture();
// Makes `s` the live state, the random sequence's included. The floor generator keeps
// nothing a later move reads (every floor is built afresh from the seed), so
// it is not part of it.
void apply(const state& s);
// The rules as a fresh program has them: apply(state()).
void fresh();

// A 32-bit FNV-1a (a word at a time) of what decides the later moves: the
// HASHED rows of rules/rulerows.h in their order (map, fog, player,
// monsters, deck, pile, hand and spell cursor, moves, floor, seed, the log's
// colour and the move it was taken at, the random sequence's state). Cheap
// enough for every move of a replay.
uint32_t hash();
// The same of a captured state: hash(capture()) == hash().
uint32_t hash(const state& s);

}  // namespace rulestate
