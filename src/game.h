// The platform shell: SDL, the window and renderer, frame pacing, bitmap font.
#pragma once
#include <SDL.h>
#include <string>

namespace texture { struct Texture; }

namespace game {

extern int width;   // logical screen size; 320 x 240 until init reads app.xml
extern int height;
extern SDL_Window* win;
extern SDL_Renderer* ren;
extern texture::Texture* qbfont;  // current font, or null (text then draws nothing)
extern int FPS;                   // frames counted in the last period of ~1 s

// Reads app.xml, starts SDL, loads the images, selects the font.
// 0 when up; 1 on failure (already printed, everything released).
int init();
// Unloads every texture and shuts SDL down; always 0.
int quit();
int sdlinit();  // 0 on success; prints "SDL_Init Error: " / "SDL_CreateWindow Error: "; refuses
                // a video driver that shows nothing unless SDL_VIDEODRIVER asked for it
int sdlquit();  // safe with a null window or renderer; always 0

// Called once per frame by display::flip after presenting: sleeps to the next
// 16 ms slot. Returns 1 when the frame came 16 ms or more after its target.
int waitscreen();
// The pure part of waitscreen: the sleep for a frame that ends `diff` ms after
// the previous target (1..15); *late set to 1 when diff > 15, else 0.
int frame_delay(int diff, int* late);
void framecount(int now);

int clearevents();  // drains the queue; 1 on an SDL_QUIT, else 0
int waitkey();      // blocks until a key (0) or SDL_QUIT (1)

// Font: 8x8 glyph cells, 16 per row, cell of code c at (c%16, c/16).
int setqbfont(std::string name);  // 0, or 1 when the registry has no such name
void qbcolor(int r, int g, int b);  // tint, each component mod 256
void qbprint(int x, int y, const std::string& text);
void qbprint(SDL_Texture* font, int x, int y, const std::string& text);

// The executable's full path (/proc/self/exe on Linux); exits with 1 on failure.
std::string get_bin_path();

}  // namespace game
