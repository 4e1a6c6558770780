// The unfinished runs, over the title (F3): name, floor, level, moves and
// when each was last played, newest first. Up and Down move the pointer,
// Return continues the run under it, any other key closes the list.
#pragma once
#include <string>
#include <vector>
#include "base/userinput.h"

namespace resumelist {

void reset();  // reads the unfinished runs and pushes RESUMELIST
int step(const userinput& in);
void draw();
// The rows shown: a heading and one line per run, or a line saying there
// are none; and the run under the pointer (0 the first).
std::vector<std::string> rows();
int pointer();
// The recording chosen with Return since the last call (its file name in
// the recordings folder), "" none; the choice is forgotten.
std::string take_choice();
void fresh();  // the state of a fresh program

}  // namespace resumelist
