// The quit question of confirm_quit: "Quit? z: yes  x: no".
#pragma once
#include <string>

namespace quitask {

extern int confirmed;  // 1 once answered yes; the main loop then ends

void reset();  // pushes QUITASK
// "z" answers yes, "x" closes the question; nothing else does a thing.
int step(const std::string& key);
void draw();

}  // namespace quitask
