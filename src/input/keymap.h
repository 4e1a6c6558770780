// Which key gives which token, with the extra keys the settings turn on, and
// the few keys that act outside the scenes.
#pragma once
#include <string>

namespace keymap {

enum COMMAND {
    NONE = 0,
    HELP = 1,        // F1
    FULLSCREEN = 2,  // F11
    HISTORY = 3,     // Tab
    LEAVE = 4,       // F4
    MUTE = 5,        // F5: the sound off and on
};

// The token of keycode `sym` while scene `top` is on top: with numpad_keys
// the keypad's 8/2/4/6 are arrows, 5 is "z" and Enter "^ret"; with vi_keys
// h/j/k/l are the arrows everywhere but the title. Every other key as
// keytoken gives it, "k" line included.
std::string token(int sym, int top);
// The command of a key: F1, F4, F5, F11 and Tab; NONE for every other key.
int command(int sym);

}  // namespace keymap

// The token of one SDL keycode; prints "k %d" and gives "" for unknown keys.
std::string keytoken(int sym);
