// Every key with a meaning of its own, one row each, and the mouse: included
// where a list is made from the rows (base/keytable.cpp), with KEY and the
// page macros defined to pick columns. The key tokens, the command keys, the
// F1 pages' key lines, `cota --help` and the page's keys (tools/pagekeys.cpp)
// are made from the rows; tests/test_keylist.cpp checks the README's, the
// manual's and web/help.html's keys against them. A new key is one row here
// plus what it does. The extra keys of the settings (numpad_keys, vi_keys)
// are in input/keymap.cpp.
//
// KEY(sym, name, recorded, token, command, help, pages...)
//   sym       the SDL keycode; LETTERS_DIGITS for the keys that give
//             themselves, MOUSE for the mouse (neither is one keycode)
//   name      the key as `cota --help`, the README and the manual name it
//   recorded  RECORDED: the key gives `token` to the top scene's step, and a
//             recording holds it when a scene of the run takes it, since the
//             run's course depends on it. F2, F3 and F6 are recorded tokens:
//             the title's step opens their lists or today's run as it takes
//             its other keys, and what they open is the run's.
//             NOT_RECORDED: a command (keymap::COMMAND) the main loop acts on
//             before any step, or a key only the replay viewer reads. F1, F4,
//             F5, F11 and Tab are commands: each only shows or asks something
//             (the help, the history, the leave question, whose answer is a
//             recorded z or x) or changes only the window or what is heard,
//             so a replay goes the same without them. The mouse's walks and
//             choices reach the run as the tokens of the arrows, s and z.
//   token     the token of a RECORDED key ("" for LETTERS_DIGITS: the
//             character itself); "" for a NOT_RECORDED one
//   command   the command of a NOT_RECORDED key, NONE for every other
//   help      its line in `cota --help` after the name; "" for a key it
//             leaves to F1
//   pages     the F1 pages the key works on (ON_... bits, ored), each with
//             the key's line there:
//     LINE(pages, label, text)  "label  text", the texts of a page in one
//                               column, wrapped under it when long
//     SAY(pages, text)          a line of its own
//     FOOT(pages, n, label, text, alt)  "label text" on the page's foot
//                               line n, two blanks apart; `alt` instead of
//                               `text` while the key's state says so (the
//                               help asks the key's own code)
//     ALSO(pages)               works there too; its line is another key's
//   A page lists its LINEs and SAYs in the order of the rows, then its foot.
KEY(LETTERS_DIGITS, "letters, digits", RECORDED, "", NONE, "",
    LINE(ON_TITLE, "letters, digits", "type your name") ALSO(ON_REPLAY))
KEY(SDLK_BACKSPACE, "Backspace", RECORDED, "^bs", NONE, "",
    LINE(ON_TITLE, "Backspace", "delete a letter") ALSO(ON_REPLAY))
KEY(SDLK_DELETE, "Delete", RECORDED, "^bs", NONE, "", ALSO(ON_TITLE))
KEY(SDLK_SPACE, "Space", NOT_RECORDED, "", NONE, "", LINE(ON_REPLAY, "Space", "pause, play on"))
KEY(SDLK_LEFT, "Left", RECORDED, "^l", NONE, "",
    LINE(ON_GAME, "arrows", "walk; bump to fight or to open, light or climb down")
    LINE(ON_SPELLMENU | ON_CARDPICKER, "left, right", "choose a card")
    LINE(ON_CASTMENU, "arrows", "aim")
    LINE(ON_REPLAY, "Right, Left", "a move on, a move back"))
KEY(SDLK_RIGHT, "Right", RECORDED, "^r", NONE, "",
    ALSO(ON_GAME | ON_SPELLMENU | ON_CARDPICKER | ON_CASTMENU | ON_REPLAY))
KEY(SDLK_UP, "Up", RECORDED, "^u", NONE, "",
    ALSO(ON_GAME | ON_CASTMENU) LINE(ON_REPLAY, "Up, Down", "twice, half as fast"))
KEY(SDLK_DOWN, "Down", RECORDED, "^d", NONE, "", ALSO(ON_GAME | ON_CASTMENU | ON_REPLAY))
KEY(SDLK_HOME, "Home", NOT_RECORDED, "", NONE, "", LINE(ON_REPLAY, "Home, End", "the first, last move"))
KEY(SDLK_END, "End", NOT_RECORDED, "", NONE, "", ALSO(ON_REPLAY))
KEY(SDLK_RETURN, "Return", RECORDED, "^ret", NONE, "",
    LINE(ON_TITLE, "Return", "start the game")
    LINE(ON_WINSCENE | ON_DEATHSUMMARY, "Return", "back to the title")
    SAY(ON_REPLAY, "digits Return  go to that move"))
KEY(SDLK_z, "z", RECORDED, "z", NONE, "",
    LINE(ON_GAME, "z", "wait a turn") LINE(ON_SPELLMENU, "z", "play it")
    LINE(ON_CASTMENU, "z", "jump") LINE(ON_CARDPICKER, "z", "take it"))
KEY(SDLK_s, "s", RECORDED, "s", NONE, "",
    LINE(ON_GAME, "s", "spell menu") LINE(ON_SPELLMENU, "s, x", "close, no turn passes"))
KEY(SDLK_x, "x", RECORDED, "x", NONE, "",
    ALSO(ON_SPELLMENU) LINE(ON_CASTMENU, "x", "back to the spell menu"))
KEY(SDLK_t, "t", RECORDED, "t", NONE, "", LINE(ON_REPLAY, "t", "take over: play on"))
KEY(SDLK_F1, "F1", NOT_RECORDED, "", HELP, "help: the keys of the screen, the cards, floor and seed",
    FOOT(ON_EVERY, 1, "F1", "help", nullptr))
KEY(SDLK_F5, "F5", NOT_RECORDED, "", MUTE, "the sound off and on",
    FOOT(ON_EVERY, 2, "F5", "sound off", "sound on"))
KEY(SDLK_F11, "F11", NOT_RECORDED, "", FULLSCREEN, "desktop fullscreen on and off",
    FOOT(ON_EVERY, 1, "F11", "fullscreen", nullptr))
KEY(SDLK_TAB, "Tab", NOT_RECORDED, "", HISTORY, "in the dungeon, the whole message history (Up/Down scroll)",
    LINE(ON_GAME, "Tab", "message history"))
KEY(SDLK_F4, "F4", NOT_RECORDED, "", LEAVE, "",
    LINE(ON_GAME | ON_SPELLMENU | ON_CASTMENU, "F4", "leave this run"))
KEY(SDLK_F2, "F2", RECORDED, "^f2", NONE, "on the title, the best runs", LINE(ON_TITLE, "F2", "best runs"))
KEY(SDLK_F3, "F3", RECORDED, "^f3", NONE, "on the title, the unfinished runs (Return continues one)",
    LINE(ON_TITLE, "F3", "unfinished runs"))
KEY(SDLK_F6, "F6", RECORDED, "^f6", NONE, "on the title, today's run (as --daily)",
    LINE(ON_TITLE, "F6", "today's run"))
KEY(SDLK_ESCAPE, "Escape", RECORDED, "^q", NONE, "quit",
    FOOT(ON_SCENES, 1, "Esc", "quit", "asks") FOOT(ON_REPLAY, 1, "Esc", "stop", nullptr))
KEY(MOUSE, "click", NOT_RECORDED, "", NONE, "",
    LINE(ON_GAME, "click", "walk there, or bump beside") SAY(ON_SPELLMENU, "click a card to play it")
    LINE(ON_CASTMENU, "click", "aim that way and jump") SAY(ON_CARDPICKER, "click a card to take it"))
KEY(MOUSE, "pointer held still", NOT_RECORDED, "", NONE, "",
    SAY(ON_GAME, "hold the pointer still to look") ALSO(ON_SPELLMENU | ON_CARDPICKER))
