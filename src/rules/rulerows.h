// The rules' state, one row for each piece a run owns: included where a list
// is made from the rows (the fields of rulestate::state, capture, apply, the
// fresh program's values, the hash, the snapshot's difference), with RULE
// defined to pick columns. A new piece of the rules' state is one row here.
//
// RULE(field, live, fresh, hashed)
//   field   its name in rulestate::state and in a snapshot's difference
//   live    the module variable that holds it (its type is the field's)
//   fresh   its value in a fresh program
//   hashed  HASHED: part of rulestate::hash, which a recording checks after
//           every move, in the order of the rows (a new row changes every
//           hash: only after a deliberate change to the rules); SHOWN: it
//           follows from the rest or is only shown, and a reworded message
//           must not invalidate a recording
//
// A module variable of rules/ or scenes/ that is not run state is named, with
// why, in tests/test_runstate.cpp, which fails on one that is in neither.
RULE(gmap, gmap, {}, HASHED)
RULE(fogofwar, fogofwar, {}, HASHED)
RULE(player, playermob, mob(), HASHED)
RULE(gmobs, gmobs, {}, HASHED)
RULE(deck, cards::deck, {}, HASHED)
RULE(playdeck, cards::playdeck, {}, HASHED)
RULE(hand, cards::hand, {}, HASHED)
RULE(cursor, cards::cursorpos, 0, HASHED)  // the spell menu's, kept from game to game
RULE(movecount, movecount, 0, HASHED)
RULE(dungeon_floor, dungeon_floor, 1, HASHED)
RULE(seed, seed, 6000, HASHED)
RULE(log_colour, log_colour, 0, HASHED)
RULE(log_colour_move, log_colour_move, 0, HASHED)
RULE(rand, chance::live, chance::seeded(1), HASHED)
RULE(effects, effects, {}, SHOWN)
RULE(gtexts, gtexts, {}, SHOWN)
RULE(combat_log, combat_log, {}, SHOWN)
RULE(cheats, cheats, {}, SHOWN)  // the words, which start the run
RULE(floor_seed, floor_seed, 0u, SHOWN)  // a sealed day's floor: its map, which is hashed, follows from it
