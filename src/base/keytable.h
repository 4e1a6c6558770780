// The rows of base/keylist.h as plain records, for every list made from
// them: the key tokens and commands (input/keymap), the F1 pages' key lines
// (scenes/keylines), `cota --help` and the page's keys (tools/pagekeys).
#pragma once

namespace keymap {

// What a key without a token does, acted on by the main loop.
enum COMMAND {
    NONE = 0,
    HELP = 1,        // F1
    FULLSCREEN = 2,  // F11
    HISTORY = 3,     // Tab
    LEAVE = 4,       // F4
    MUTE = 5,        // F5: the sound off and on
};

}  // namespace keymap

namespace keytable {

enum RECORDING { NOT_RECORDED = 0, RECORDED = 1 };

// The `sym` of the rows that are not one keycode.
constexpr int LETTERS_DIGITS = -1;  // a to z and 0 to 9, each its own token
constexpr int MOUSE = -2;           // the pointer, its clicks and taps

// The F1 pages, one bit each: a scene's is 1 << its scene::SCENETYPE number
// (scenes/keylines.cpp checks them); the help over no scene with keys of its
// own shows only what works everywhere; the replay viewer's is the highest.
enum PAGE : unsigned {
    ON_NO_SCENE = 1u << 0,
    ON_TITLE = 1u << 1,
    ON_GAME = 1u << 2,
    ON_SPELLMENU = 1u << 3,
    ON_CARDPICKER = 1u << 4,
    ON_CASTMENU = 1u << 5,
    ON_WINSCENE = 1u << 8,
    ON_DEATHSUMMARY = 1u << 14,
    ON_REPLAY = 1u << 31,
    ON_SCENES = ON_NO_SCENE | ON_TITLE | ON_GAME | ON_SPELLMENU | ON_CARDPICKER | ON_CASTMENU | ON_WINSCENE |
                ON_DEATHSUMMARY,
    ON_EVERY = ON_SCENES | ON_REPLAY,
};

// How a key's words stand on a page: keylist.h's ALSO, LINE, SAY and FOOT.
enum STYLE { WORKS_TOO = 0, IN_COLUMN = 1, OWN_LINE = 2, ON_FOOT = 3 };

struct page_words {
    unsigned pages;   // PAGE bits; 0 ends a row's list
    int style;        // a STYLE
    int foot;         // ON_FOOT: the foot line, from 1
    const char* label;
    const char* text;
    const char* alt;  // ON_FOOT: the text while the key's state says so; null for none
};

constexpr int MAX_PAGE_WORDS = 6;

struct key {
    int sym;            // an SDL keycode, LETTERS_DIGITS or MOUSE
    const char* name;   // as `cota --help`, the README and the manual name it
    int recorded;       // a RECORDING
    const char* token;  // RECORDED: its token ("" for LETTERS_DIGITS)
    int command;        // NOT_RECORDED: its keymap::COMMAND, or NONE
    const char* help;   // its line in `cota --help`, "" for none
    page_words words[MAX_PAGE_WORDS];
};

extern const key KEYS[];
extern const int COUNT;

// The row of keycode `sym`; null for a key without one.
const key* find(int sym);
// The pages `k` works on: every PAGE bit of its words, ored.
unsigned pages(const key& k);

}  // namespace keytable
