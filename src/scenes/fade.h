// Fades to and from black, and the white flash of a rest.
#pragma once
#include "base/userinput.h"

namespace fadeblack {
// dir -1 fades in from black, 1 fades out and then runs callback (may be
// null); a fade already on top is taken over rather than stacked. Any other
// dir stops the game.
void reset(int dir, void (*callback)());
// Step routine: one step of 8 whatever the key; at the end the fade leaves
// the stack, then the callback runs. Always 0.
int step(const userinput& in);
void draw();  // black over the whole screen at the fade's opacity
}  // namespace fadeblack

namespace fadewhite {
void reset();  // pushes a flash rising from clear
// Step routine: up by 4 to 160, then down to 0, where it leaves the stack;
// always 0.
int step(const userinput& in);
void draw();  // white over the whole screen at the flash's opacity

}  // namespace fadewhite
