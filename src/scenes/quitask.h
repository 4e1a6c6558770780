// The quit question of confirm_quit: "Quit? z: yes  x: no".
#pragma once
#include "base/userinput.h"

namespace quitask {

void reset();  // pushes QUITASK
// "z" answers yes: scenetable::END_GAME, the game ends at the next pass.
// "x" closes the question (0); nothing else does a thing (0).
int step(const userinput& in);
void draw();

}  // namespace quitask
