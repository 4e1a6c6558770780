// The main loop's parts, for its own source and its tests.
#pragma once
#include <string>
#include "mainloop.h"

int loopt();  // until "^q" or another end of the game (controls::filter); always 0
// The frame's key token from SDL's queue (drains it): "^q" when it held a quit
// request, else the first key press's token, "" for none. The frame's command
// keys and gamepad events go to controls on the way.
std::string getkey();
// The token of one SDL keycode; prints "k %d" and gives "" for unknown keys.
std::string keytoken(int sym);
