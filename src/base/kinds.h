// The kinds of creature: the `type` of a creature record and of a floor
// generator's creature description, and the table of the monsters' figures.
#pragma once
#include <string>

enum KIND {
    KIND_START = -1,  // generator only: where the player starts
    KIND_PLAYER = 0,
    KIND_CAKEY = 1,
    KIND_SCORP = 2,
    KIND_GHOST = 3,
    KIND_FDISK = 4,
    KIND_GKING = 5,
    KIND_COUNT,              // one past the last monster kind
    KIND_BOSS = KIND_GKING,  // its death wins the game
};

// What a monster of a kind is made with, the sheet sprite it is drawn as,
// and what a player reads of it outside the combat log.
struct monster_kind {
    int kind;
    const char* name;  // the creature's name: the combat log and the runs file
    int level, xp, maxhp, atk, def;
    const char* sprite;   // a sprite name of the sheet's source
    const char* shown;    // the name in a table: "cakey", "Ash Tyrant"
    const char* article;  // before it in a sentence: "a", "an", "the"
};

// One row per monster kind, KIND_CAKEY .. KIND_COUNT - 1 in order.
extern const monster_kind MONSTER_KINDS[KIND_COUNT - 1];

// The row of a monster kind; null for the start, the player or any other value.
const monster_kind* monster_kind_of(int kind);
// The row whose creature name is `name`; null when no kind has it.
const monster_kind* monster_kind_named(const std::string& name);
// The name a player reads for a creature name ("gking" gives "Ash Tyrant");
// a name no kind has is given back as it is.
std::string shown_kind(const std::string& name);
// The same in a sentence, with its article: "a cakey", "an fdisk", "the Ash
// Tyrant"; "a NAME" for a name no kind has.
std::string called_kind(const std::string& name);
