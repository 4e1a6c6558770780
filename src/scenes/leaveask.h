// F4 in a run: "Leave this run? z: yes  x: no".
#pragma once
#include "input/userinput.h"

namespace leaveask {

void reset();  // pushes LEAVEASK
// "z" ends the run as quit and goes back to the title, the name kept; "x"
// closes the question; nothing else does a thing. Always 0.
int step(const userinput& in);
void draw();

}  // namespace leaveask
