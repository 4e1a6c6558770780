// The game-state module's parts, for its own source and its tests.
#pragma once
#include "rules/gamestate.h"

int level_up();  // 1 if a level was gained (the rest of the xp kept)
void callback_gotowinscene();  // the end of the boss's fade: the victory screen
