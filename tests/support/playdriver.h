// Plays the game headless through the same step routines the main loop
// calls, one key token per frame, with a small path-finding player.
#pragma once
#include <string>
#include "base/userinput.h"

// Sets up a software renderer with the real images so that every frame is
// also drawn, and the camera the size of the window's view; safe to call more
// than once.
void driver_open();
void driver_close();
// For the programs that play scripted runs to keep their recordings: the kept
// files in a new folder under /tmp named from `prefix`, the game's own lines
// silenced for the rest of the program, the driver open and runs recorded.
// The folder, or "" when it cannot be made.
std::string driver_open_recorder(const std::string& prefix);
// The 320 x 240 surface the renderer draws into; null before driver_open.
struct SDL_Surface* driver_surface();

// One pass of the main loop with `key` pressed (none for ""): every scene
// drawn, the animation clock advanced, the input filtered as the keyboard's
// is (Escape, the command keys), the top scene stepped. 1 when the game
// would end there.
int frame(const std::string& key);
// The same with a whole frame's input (a command key, a held key's repeat);
// with draw 0 nothing is drawn, the clock still advances.
int frame_with(const userinput& in, int draw = 1);
// Frames since the current run started (0 on its first), as the run
// tracker's place has it; -1 with no run going.
int run_frame();
// Empty frames until the top scene is `scene` (at most `limit` frames);
// true when it got there.
bool run_until_scene(int scene, int limit = 400);
// Types a name on the title and confirms it, then waits for the game scene.
bool start_from_title(const std::string& name);

// Where a player heading down goes: the boss when it is on the floor, else
// the ladder; false when the floor has neither.
bool find_goal(int* gx, int* gy);
// A token that brings the player to a monster it can reach and then waits
// there for its blows; "" when no monster can be reached.
std::string step_to_a_monster();

// The arrow token of the first step of a shortest path from the player to
// (tx, ty) over walkable cells (monsters count as passable: bumping one
// attacks it); "" when there is no path or the player is there.
std::string step_toward(int tx, int ty);
