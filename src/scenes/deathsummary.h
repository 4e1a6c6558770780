// The screen after the death fade (with death_summary = 1): who died, what
// killed it, how far it got; Return goes to the title.
#pragma once
#include "base/userinput.h"
#include <string>
#include <vector>

namespace deathsummary {
void reset();  // pushes DEATHSUMMARY and a fade-in
int step(const userinput& in);
void draw();
void callback_title();
// The lines the screen shows, top to bottom.
std::vector<std::string> lines();
}  // namespace deathsummary
