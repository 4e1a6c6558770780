// The player's and the monsters' actions, melee and spells.
#pragma once
#include <string>
#include "world.h"

namespace action {

enum COLLISION {
    COLLISION_FREE = 0,
    COLLISION_BLOCKED = 1,
    COLLISION_MOB = 2,
    COLLISION_PLAYER = 3,
    COLLISION_ACTIONBLOCK = 4,
};

// Step routine of the game scene; 1 when a turn was taken.
int playeraction(const std::string& key);
// Ends a turn: monsters act, the dead go, moves counted, fog, camera, death.
int taketurn();
// Casts the spell of a CARD (the spade towards castmenu::dir); 1 when cast and
// the turn taken, 0 for a refused jump or an unknown card.
int dospell(int type);

// Internal to the action module; declared for the tests.
int collision(int x, int y);
mob* findmob(int x, int y);  // first monster there, else the player, else null
void doactionblock(int x, int y);
void callback_gototitle();
void doattack(mob* attacker, mob* defender);
void doheal(mob* target);
void dofireball(int x, int y);
void allenemyactions();
int enemyaction(mob& monster);

}  // namespace action
