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

// Reads app.xml, starts SDL, loads the images, selects the font (a font
// smaller than its 128 x 64 glyph grid fails). 0 when up; 1 on failure
// (already printed, everything released).
int init();
// Unloads every texture and shuts SDL down; always 0.
int quit();

extern int frames_per_slot;  // frames run per 16 ms slot: 1; a replay's --speed; 0 never waits
// Called once per frame by display::flip after presenting: sleeps to the next
// 16 ms slot (after every frames_per_slot-th frame). Returns 1 when the frame
// came 16 ms or more after its target.
int waitscreen();
// Waits like `slots` (1 or more) calls of waitscreen for frames that take no
// time, in one sleep; an event that arrives ends the wait at the end of its
// slot, where waitscreen would have returned. The slots waited, 1..slots.
int waitidle(int slots);
// Asked every 100 ms of an idle wait: nonzero ends it at once (a signal came).
extern int (*wake_up)();
// SDL_PollEvent, but first the event that ended the last idle wait.
int pollevent(SDL_Event* e);

// Spare event routines, kept for tools and debugging; the loop reads its
// events through getkey.
int clearevents();  // drains the queue; 1 as soon as an SDL_QUIT is met, else 0
int waitkey();      // blocks until a key (0) or SDL_QUIT (1), sleeping 17 ms on an empty queue

// Font: GLYPH x GLYPH cells, GLYPH_ROW to a row, the cell of code c at
// column c % GLYPH_ROW, row c / GLYPH_ROW; one cell's advance a character.
constexpr int GLYPH = 8;
constexpr int GLYPH_ROW = 16;
void qbcolor(int r, int g, int b);  // tint of the current font, each component mod 256
// Draws text in the current font, glyph i at x + GLYPH i; nothing without a font.
void qbprint(int x, int y, const std::string& text);
// The same in a given font sheet; nothing for a null sheet. Bytes of 128 and
// up leave a blank cell.
void qbprint(SDL_Texture* font, int x, int y, const std::string& text);

void fresh();  // the logical screen of a fresh program; window and font are left

}  // namespace game
