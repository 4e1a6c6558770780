// The spell menu's parts, for its own source and its tests.
#pragma once
#include "scenes/spellmenu.h"

namespace spellmenu {

void move_cursor(int delta);  // clamped to the slots of a full hand
// Plays the selected card: 1 when cast and spent; 0 for an empty slot, a
// refused spell, or the spade (it opens the chooser and is spent in spell_cb).
int use_card();
void spell_cb(int confirmed);  // the chooser's end: spends the spade, closes the menu

}  // namespace spellmenu
