// The kinds of creature: the `type` of a creature record and of a floor
// generator's creature description, and the table of the monsters' figures.
#pragma once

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

// What a monster of a kind is made with, and the sheet sprite it is drawn as.
struct monster_kind {
    int kind;
    const char* name;
    int level, xp, maxhp, atk, def;
    const char* sprite;  // a sprite name of the sheet's source
};

// One row per monster kind, KIND_CAKEY .. KIND_COUNT - 1 in order.
extern const monster_kind MONSTER_KINDS[KIND_COUNT - 1];

// The row of a monster kind; null for the start, the player or any other value.
const monster_kind* monster_kind_of(int kind);
