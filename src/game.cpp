// STUB
#include "game.h"
namespace game {
// labels::lines_of takes its forty columns from this width, and the layout centres the reward
// boxes by both sizes.
int width = 320, height = 240; SDL_Window* win = nullptr; SDL_Renderer* ren = nullptr;
texture::Texture* qbfont = nullptr; int FPS = 0;
int init() { return 1; } int quit() { return 0; } int sdlinit() { return 1; } int sdlquit() { return 0; }
// frame_delay writes through `late` on each call, so the pointer must not be null.
int waitscreen() { return 0; } int frame_delay(int, int* late) { *late = 0; return 1; } void framecount(int) {}
int clearevents() { return 0; } int waitkey() { return 0; }
int setqbfont(std::string) { return 1; } void qbcolor(int, int, int) {}
void qbprint(int, int, const std::string&) {} void qbprint(SDL_Texture*, int, int, const std::string&) {}
}
