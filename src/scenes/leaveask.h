// F4 in a run: "Leave this run? z: yes  x: no".
#pragma once
#include "base/userinput.h"

namespace leaveask {

void reset();  // pushes LEAVEASK
// "z" gives scenetable::LEAVE_RUN; "x" closes the question; nothing else
// does a thing. 0 but for the yes.
int step(const userinput& in);
void draw();

}  // namespace leaveask
