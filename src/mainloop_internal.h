// The main loop's parts, for its own source and its tests.
#pragma once
#include <string>
#include "mainloop.h"

int loopt();  // until "^q" or another end of the game (controls::filter); always 0
// 1 (the default): the loop sleeps through passes that cannot change the
// picture; 0: every pass runs, as the pictures and the log must not tell.
extern int sleep_when_quiet;
// Asked before stepping on an empty token: the passes from this one on whose
// pictures equal the one just drawn and whose steps change nothing (up to
// the next phase flip, when the top scene ignores an empty token and no
// redraw is pending); 0 when the next pass must be drawn.
int quiet_passes();
// The frame's key token from SDL's queue (drains it): "^q" when it held a quit
// request, else the first key press's token, "" for none. The frame's command
// keys and gamepad events go to controls on the way.
std::string getkey();
