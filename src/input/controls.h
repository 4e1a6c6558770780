// What a frame's input does besides its key token: the command keys, the
// gamepad, the quit question and the signals that end the game.
#pragma once
#include <SDL.h>
#include <string>
#include "base/userinput.h"

namespace controls {

// 1 once a step asked for the end (the quit question's yes): the next filter
// ends the game and clears it.
extern int ending;
// 1 while a replay plays: there is no run of the player's to leave (set by
// the main loop before each filter).
extern int watching;

// Called by getkey before it drains the queue: no command, nothing pressed.
void begin_frame();
// 1 when the frame's input `in` may change the picture although its token
// is empty: a key or button pressed, or filter opened something or toggled
// fullscreen. The main loop then does not sleep through the next passes.
int stirred(const userinput& in);
// One event of the frame other than SDL_QUIT: a key down or a gamepad button
// gives the token while the frame has neither token nor command yet; mouse
// events go to the mouse.
void read(const SDL_Event& e, std::string& key);
// The frame's input as read since begin_frame, with token `key`, and the
// mouse's.
userinput frame_input(const std::string& key);
// Called by the main loop with the frame's input before the top scene steps.
// Returns 1 when the game ends now: a signal came, a step asked for the end
// (ending), or "^q" without confirm_quit (or over the question). Else 0:
// "^q" over one of the game's own overlays closes it (held, it does
// nothing), elsewhere it becomes the question; the command keys are acted on
// (F11 always; F1, Tab and F4 open their overlay unless an overlay is on top,
// Tab in the dungeon only, F4 in the dungeon, the spell menu and aiming but
// not in a replay), and what opens or closes here takes the press:
// `in.pressed` becomes 0.
int filter(userinput& in);
// As a fresh program has it: no frame read, no end asked for.
void reset();

// SIGINT, SIGTERM, SIGHUP, SIGUSR1 and SIGUSR2 end the game at the next
// frame, with status 0, whatever the settings; SIGPIPE is ignored, so a
// closed standard output only loses the console lines. SDL is told to leave
// them alone. Called before SDL starts.
void catch_signals();
// The signal that came (its number), 0 when none; safe to ask at any time.
int signalled();

}  // namespace controls
