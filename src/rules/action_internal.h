// The action module's parts, for its own source and its tests.
#pragma once
#include "rules/action.h"
#include "rules/world.h"

namespace action {

// What a step onto a cell would meet.
enum COLLISION {
    COLLISION_FREE = 0,
    COLLISION_BLOCKED = 1,  // off the map or a tile nobody stands on
    COLLISION_MOB = 2,
    COLLISION_PLAYER = 3,
    COLLISION_ACTIONBLOCK = 4,  // furniture: ladder, chest or brazier
};

int collision(int x, int y);  // a COLLISION; furniture before creatures
mob* findmob(int x, int y);   // first monster there, else the player, else null
// Ends a turn: monsters act, the dead go, moves counted, fog, camera, and on
// the player's death the fade back to the title; always 0.
int taketurn();
// Works the furniture at (x, y); anything else prints "unknown action block".
void doactionblock(int x, int y);
void callback_gototitle();  // the end of the death fade: the game goes, the title comes
// Melee: attack less defence, at least 1; a number and a log line. Both non-null.
void doattack(mob* attacker, mob* defender);
void doheal(mob* target);     // heals up to maxhp, logs even +0; non-null
void dofireball(int x, int y);  // burns whoever stands there; a flame either way
void allenemyactions();       // every monster within 3 of the player acts
// One monster's move: a step or blow towards the player, rows first; 1 when
// it moved or struck.
int enemyaction(mob& monster);

}  // namespace action
