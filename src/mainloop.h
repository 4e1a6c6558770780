// The entry point's body: start-up, the main loop, shutdown.
#pragma once

// What the program entry runs: start-up, the main loop, shutdown.
// 1 when start-up fails, 0 after a normal quit.
int run_game(int argc, char** argv);
