// The spell menu scene: picks a card of the hand and plays it.
#pragma once
#include "base/userinput.h"

namespace spellmenu {

// Step routine: arrows move the cursor, "z" plays the card (the spade via the
// direction chooser), "s" or "x" close; 1 when a card was played.
int action(const userinput& in);

}  // namespace spellmenu
