// F1: the keys of the scene beneath, the cards, the game under way and the
// settings file, and what went wrong with the files, on parchment. Any key
// closes it, Escape too.
#pragma once
#include "base/userinput.h"

namespace helpscreen {

// 1 while a replay is watched in the window: its keys are the viewer's, and
// the help lists those instead of the scene's.
extern int replay_keys;

// Pushes HELP for the topmost scene of the stack that has keys of its own
// (fades and overlays are looked through).
void reset();
// Any fresh key press or button (`pressed`) closes it; the key goes
// no further.
int step(const userinput& in);
void draw();

void fresh();  // replay_keys as in a fresh program (the scene shown: track/runrows.h)

}  // namespace helpscreen
