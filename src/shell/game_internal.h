// The platform shell's parts, for its own source and its tests.
#pragma once
#include <string>
#include "shell/game.h"

namespace game {

int sdlinit();  // 0 on success; prints "SDL_Init Error: " / "SDL_CreateWindow Error: "; refuses
                // a video driver that shows nothing unless SDL_VIDEODRIVER asked for it
int sdlquit();  // safe with a null window or renderer; always 0
// The pure part of waitscreen: the sleep for a frame that ends `diff` ms after
// the previous target (1..15); *late set to 1 when diff > 15, else 0.
int frame_delay(int diff, int* late);
// Counts a frame shown at tick `now`; FPS takes the count once more than a
// second has passed since the period began.
void framecount(int now);
// Selects a font of the image registry: 0 (and prints "qbfont was set
// correctly"), or 1 when the registry has no such name.
int setqbfont(std::string name);

}  // namespace game
