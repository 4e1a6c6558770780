// Gamepads through SDL's game controller API, opened as they are plugged in.
#pragma once
#include <SDL.h>
#include <string>

namespace gamepad {

// Opens a controller on its plug-in event, closes it on its pull-out event;
// for a button pressed, that button's token: the D-pad arrows, A "z", B "x",
// Y "s", Start "^ret", Back "^q" with confirm_quit. "" for everything else.
std::string event(const SDL_Event& e);
int count();       // controllers open now
void close_all();  // before SDL shuts down

}  // namespace gamepad
