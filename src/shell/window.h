// The window around the logical screen: its size, title and icon, and the
// desktop fullscreen that F11 toggles.
#pragma once
#include <SDL.h>
#include <string>

namespace window {

constexpr const char* TITLE = "Crypt of the Ash Tyrant";

// "Crypt of the Ash Tyrant – NAME, floor F – F1: help" during a run (a
// non-empty name), "Crypt of the Ash Tyrant – F1: help" outside one.
std::string name_in_run(const std::string& name, int floor);
// Outside a run, with "– F3: continue a run" after "F1: help" when a run can
// be continued.
std::string name_on_title(int can_continue);
// Gives the window that name unless it has it already; nothing without one.
void set_name(SDL_Window* win, const std::string& name);
// The window's size for settings::scale: the logical screen times the scale,
// or the fixed 640 x 480 when no scale was asked for.
void size(int logical_w, int logical_h, int* w, int* h);
// Flags to create the window with: desktop fullscreen when asked for, else 0.
Uint32 flags();
// Sets the title, and the scaling rule on the renderer: whole multiples in
// fullscreen or with a scale asked for, else SDL's own fitting as always.
void decorate(SDL_Window* win, SDL_Renderer* ren);
// Lowers settings::scale to the largest whose window fits a usable area of
// usable_w x usable_h (at least 1), saying so in one line on standard output.
// 1 when it was lowered, else 0 (no scale asked for, or it fits).
int fit_scale(int logical_w, int logical_h, int usable_w, int usable_h);
// The renderer to ask SDL for: "software" when `renderer` (a settings
// value) asks for it, or is auto and there is no GPU to draw with; "" to
// leave SDL's own choice, as always when SDL_RENDER_DRIVER (`env`) is set.
const char* renderer_choice(int renderer, const char* env, bool gpu);
// Whether the machine has a graphics device OpenGL would run on rather than
// on the processor: a render node under `dri` (/dev/dri) or a vendor
// driver's device under `dev` (/dev), and Mesa not told to draw in software.
bool has_gpu(const std::string& dri = "/dev/dri", const std::string& dev = "/dev");
// Creates the window for a logical screen of the given size, and its
// renderer (see renderer_choice), decorated, its scale first fitted to the desktop's usable area. 0, or 1 with "SDL_CreateWindow Error: ..." printed.
int open(int logical_w, int logical_h, SDL_Window** win, SDL_Renderer** ren);
// The crown picture of `path` as the window's icon; 1 (with a line on
// standard error) when the file cannot be read, 0 otherwise.
int set_icon(SDL_Window* win, const std::string& path);
// Desktop fullscreen on or off, with the scaling rule of decorate; back in
// a window, the window's size is the one it had. 0, or 1 when SDL refused
// (its error printed) or there is no window.
int toggle_fullscreen(SDL_Window* win, SDL_Renderer* ren);
bool is_fullscreen(SDL_Window* win);  // desktop fullscreen now

}  // namespace window
