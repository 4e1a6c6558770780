// The entry point's body, the main loop and the key tokens.
#pragma once
#include <string>

// What the program entry runs: start-up, the main loop, shutdown.
// 1 when start-up fails, 0 after a normal quit.
int run_game(int argc, char** argv);
int loopt();  // until "^q"; always 0
// 1 (the default): the loop sleeps through passes that cannot change the
// picture; 0: every pass runs, as the pictures and the log must not tell.
extern int sleep_when_quiet;
// Asked before stepping on an empty token: the passes from this one on whose
// pictures equal the one just drawn and whose steps change nothing (up to
// the next phase flip, when the top scene ignores an empty token and no
// redraw is pending); 0 when the next pass must be drawn.
int quiet_passes();
// The frame's key token from SDL's queue (drains it).
std::string getkey();
// The token of one SDL keycode; prints "k %d" and gives "" for unknown keys.
std::string keytoken(int sym);
// One frame's drawing pass: every scene on the stack, bottom up.
void draw_scenes();
// Hands the token to the top scene's step routine (none when empty/unknown).
void step_scene(const std::string& key);
