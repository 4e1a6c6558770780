// Plays a recording back: the keys that type its name on the title, then
// its tokens on their frames of the run, and its seeds to whoever draws one.
#pragma once
#include <string>
#include "runs/recording.h"

namespace replayer {

// Takes `r` to play back and installs its seeds as the rules' seed source.
void start(const recording::record& r);
int on();                            // 1 from start to reset
const recording::record& playing();  // the recording taken by start
// Before its run began, on the title holding `typed`: the token that types
// the recording's name a key at a time ("^bs" for a wrong letter), "^ret"
// once it is whole.
std::string typing(const std::string& typed);
// The token the recording holds for frame `frame` of its run, "" none. Called
// once a frame, frames rising.
std::string token(int frame);
unsigned next_seed();  // the recording's next seed; 0 once they ran out
// 1 when the recorded run was quit and frame `frame` has reached the quit.
int quit_by(int frame);
// 1 once every token was handed and `frame` reached the recording's last
// entry: a recording that was cut ran out there.
int ran_out(int frame);
void reset();  // forgets the recording and uninstalls the seed source

}  // namespace replayer
