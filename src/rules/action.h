// The player's and the monsters' actions, melee and spells.
#pragma once
#include "base/userinput.h"

namespace action {

// Step routine of the game scene: an arrow moves, attacks or works the
// furniture ahead, "z" waits, "s" opens the spell menu. 1 when a turn was
// taken, 0 for a blocked step, the menu or any other token.
int playeraction(const userinput& in);
// Casts the spell of a CARD (the spade towards castmenu::dir); 1 when cast and
// the turn taken, 0 for a refused jump or an unknown card.
int dospell(int type);
// What a heart heals and a flame burns at that level.
int spell_power(int level);

}  // namespace action
