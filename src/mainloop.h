// The entry point's body, the main loop and the key tokens.
#pragma once
#include <string>

// What the program entry runs: start-up, the main loop, shutdown.
// 1 when start-up fails, 0 after a normal quit.
int run_game(int argc, char** argv);
// One frame's drawing pass: every scene on the stack, bottom up.
void draw_scenes();
// Hands the token to the top scene's step routine (none when empty/unknown).
void step_scene(const std::string& key);
