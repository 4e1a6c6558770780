// The best runs, over the title (F2); any key closes it, none held down.
#pragma once
#include "base/userinput.h"
#include <string>
#include <vector>

namespace runsview {
void reset();  // reads the record of past runs and pushes RUNSVIEW
int step(const userinput& in);
void draw();
// The rows shown: a heading and one line per run (a run started with words
// marked "*" after its name, and then a line saying so), or a line saying
// there are none.
std::vector<std::string> rows();
void fresh();  // the state of a fresh program

}  // namespace runsview
