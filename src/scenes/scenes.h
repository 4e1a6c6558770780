// The stack of active scenes: drawn bottom up, the top one gets the keys.
#pragma once
#include <vector>

namespace scene {

// The numbers of the rows of scenelist.h; 0 stands for no scene.
enum SCENETYPE {
#define SCENE(kind, number, draw, step, still, frames, layer, help) kind = number,
#include "scenes/scenelist.h"
#undef SCENE
};

extern std::vector<int> scenestack;  // index 0 is the bottom

void add(SCENETYPE t);
int current();           // the top value, or 0 when empty
int clear(SCENETYPE t);  // removes the topmost t; 1 if one was removed
void show();             // "scenes: 2 7 \n"

void reset();            // empties the stack, as a fresh program has it

}  // namespace scene
