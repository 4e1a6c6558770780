// The entry point's body, the main loop and the key tokens.
#pragma once
#include <string>
#include "base/userinput.h"

// What the program entry runs: start-up, the main loop, shutdown.
// 1 when start-up fails, 0 after a normal quit.
int run_game(int argc, char** argv);
// One frame's drawing pass: every scene on the stack, bottom up.
void draw_scenes();
// Hands the input to the top scene's step routine (none when the stack is
// empty), through the run tracker; a step's scenetable::END_GAME ends the
// game at the next pass. The step's result.
int step_top(const userinput& in);
// The same with the frame's input as controls read it, with token `key`.
void step_scene(const std::string& key);
// Continues the unfinished run of the recording at `path` from the title
// (F3's choice): replayed without drawing to its end, then played on. When
// it cannot be, the title stays as it was and the one line that says why
// goes to standard error and the foot of the screen.
void continue_run(const std::string& path);
// Passes without drawing or input while a continued run's recording is
// replayed (`path` names it); 0 once play goes on live, 3 when the replay
// went out of sync or did not reach the recording's end within
// replayer::pass_bound() passes (then one line says so).
int catch_up(const std::string& path);
