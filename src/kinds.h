// The kinds of creature: the `type` of a creature record and of a floor
// generator's creature description.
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
