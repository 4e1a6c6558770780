// What a frame's input does besides its key token: the command keys, the
// gamepad, the quit question and the signals that end the game.
#pragma once
#include <SDL.h>
#include <string>

namespace controls {

extern int command;  // the frame's command key (keymap::COMMAND), NONE when none
extern int pressed;   // 1 when a key (not its auto-repeat) or gamepad button went down
extern int repeated;  // 1 when the frame's token comes from a key's auto-repeat

// Called by getkey before it drains the queue: no command, nothing pressed.
void begin_frame();
// 1 when the frame's input may change the picture although its token is
// empty: a key or button pressed, or filter opened something or toggled
// fullscreen. The main loop then does not sleep through the next passes.
int stirred();
// One event of the frame other than SDL_QUIT: a key down or a gamepad button
// gives the token while the frame has neither token nor command yet.
void read(const SDL_Event& e, std::string& key);
// Called by the main loop with the frame's token before the top scene steps.
// Returns 1 when the game ends now: a signal came, the quit question was
// answered yes, or "^q" without confirm_quit (or over the question). Else 0,
// with "^q" turned into the question, and the command keys acted on (F11
// always; F1 and Tab open their overlay unless an overlay is on top).
int filter(std::string& key);

// SIGINT, SIGTERM, SIGHUP, SIGUSR1 and SIGUSR2 end the game at the next
// frame, with status 0, whatever the settings; SIGPIPE is ignored, so a
// closed standard output only loses the console lines. SDL is told to leave
// them alone. Called before SDL starts.
void catch_signals();
// The signal that came (its number), 0 when none; safe to ask at any time.
int signalled();

}  // namespace controls
