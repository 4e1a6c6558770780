// Which key gives which token, with the extra keys the settings turn on, and
// the few keys that act outside the scenes.
#pragma once
#include <string>

#include "base/keytable.h"  // keymap::COMMAND

namespace keymap {

// The token of keycode `sym` while scene `top` is on top: with numpad_keys
// the keypad's 8/2/4/6 are arrows, 5 is "z" and Enter "^ret"; with vi_keys
// h/j/k/l are the arrows everywhere but the title. Every other key as
// keytoken gives it, "k" line included.
std::string token(int sym, int top);
// The command of a key (the key table's commands: F1, F4, F5, F11 and Tab);
// NONE for every other key.
int command(int sym);

}  // namespace keymap

// The token of one SDL keycode; prints "k %d" and gives "" for unknown keys.
std::string keytoken(int sym);
