// Every key with a meaning of its own, one row each: included where a list is
// made from the rows (the key tokens, the command keys, the keys of
// `cota --help`), with TOKEN_KEY and COMMAND_KEY defined to pick columns.
// A new key is one row here plus what it does (tests/test_keylist.cpp names
// the README, manual and page lines it still needs). Letters and digits give
// themselves as tokens and have no row; the extra keys of the settings
// (numpad_keys, vi_keys) are in input/keymap.cpp.
//
// TOKEN_KEY(sym, name, token, help)      a key token, handed to the top
//     scene's step; recorded when a scene of the run takes it, since the
//     run's course depends on it. F2, F3 and F6 are tokens: the title's
//     step opens their lists or today's run, as it takes its other keys.
// COMMAND_KEY(sym, name, command, help)  a command (keymap::COMMAND), acted
//     on by the main loop before any step and never recorded: each only
//     shows something or asks (help, history, fullscreen, the leave
//     question, whose answer is a recorded token) or is only heard (mute).
//   sym     the SDL keycode
//   name    the key as `cota --help` names it
//   help    its line there after the name; "" for a key it leaves to F1
TOKEN_KEY(SDLK_RETURN, "Return", "^ret", "")
TOKEN_KEY(SDLK_BACKSPACE, "Backspace", "^bs", "")
TOKEN_KEY(SDLK_DELETE, "Delete", "^bs", "")
TOKEN_KEY(SDLK_RIGHT, "Right", "^r", "")
TOKEN_KEY(SDLK_LEFT, "Left", "^l", "")
TOKEN_KEY(SDLK_DOWN, "Down", "^d", "")
TOKEN_KEY(SDLK_UP, "Up", "^u", "")
COMMAND_KEY(SDLK_F1, "F1", HELP, "help: the keys of the screen, the cards, floor and seed")
COMMAND_KEY(SDLK_F5, "F5", MUTE, "the sound off and on")
COMMAND_KEY(SDLK_F11, "F11", FULLSCREEN, "desktop fullscreen on and off")
COMMAND_KEY(SDLK_TAB, "Tab", HISTORY, "in the dungeon, the whole message history (Up/Down scroll)")
COMMAND_KEY(SDLK_F4, "F4", LEAVE, "")
TOKEN_KEY(SDLK_F2, "F2", "^f2", "on the title, the best runs")
TOKEN_KEY(SDLK_F3, "F3", "^f3", "on the title, the unfinished runs (Return continues one)")
TOKEN_KEY(SDLK_F6, "F6", "^f6", "on the title, today's run (as --daily)")
TOKEN_KEY(SDLK_ESCAPE, "Escape", "^q", "quit")
