// The best runs, over the title (F2); any key closes it, none held down.
// When there are daily runs of the last seven days, F2 turns between the
// best runs and theirs.
#pragma once
#include "base/userinput.h"
#include <string>
#include <vector>

namespace runsview {
// Pushes RUNSVIEW and reads the record of past runs: a long one over the
// frames that follow, "Reading..." shown until it is read.
void reset();
int busy();  // 1 while the record is being read: the frames must not sleep
extern long long slice_bytes;  // of the record read a frame
int step(const userinput& in);
void draw();
// The rows shown: a heading and one line per run (a run started with words
// marked "*" after its name, a daily run "+", and then a line saying so), or
// a line saying there are none; on the daily page, one line per daily run
// with its day (MM-DD).
std::vector<std::string> rows();
void fresh();  // the state of a fresh program

}  // namespace runsview
