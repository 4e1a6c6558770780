// The creature record the floor generator's factory makes and the rules keep.
#pragma once
#include <string>
#include "base/kinds.h"

// One creature: the player, a monster, or a visual effect (a fireball flame).
struct mob {
    int x = 0;
    int y = 0;
    int type = KIND_PLAYER;  // a KIND; in effects, EFFECT_FLAME or a plain red cell
    int hp = 3;    // 0 or less means dead
    int maxhp = 3;
    int atk = 1;
    int def = 0;
    int level = 1;
    int xp = 3;    // player: gathered; monster: awarded for its death
    std::string name;
};
