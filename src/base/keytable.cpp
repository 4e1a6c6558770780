/*
 * Turns the rows of base/keylist.h into the KEYS array by including them twice, first to check
 * each row at compile time, then to build the records that find and pages read.
 */
#include "base/keytable.h"

#include <SDL.h>

namespace keytable {

using namespace keymap;

// A recorded key gives a token, and only it; a key not recorded gives none.
constexpr bool sound(int sym, int recorded, const char* token, int command) {
    return recorded == RECORDED ? (*token != 0 || sym == LETTERS_DIGITS) && command == NONE : *token == 0;
}

// The page macros are not defined yet: this KEY drops its trailing arguments, so they are never
// expanded.
#define KEY(sym, name, recorded, token, command, help, ...) \
    static_assert(sound(sym, recorded, token, command), name ": a recorded key gives a token, and only it");
#include "base/keylist.h"
#undef KEY

#define LINE(on, label, text) {on, IN_COLUMN, 0, label, text, nullptr},
#define SAY(on, text) {on, OWN_LINE, 0, "", text, nullptr},
#define FOOT(on, n, label, text, alt) {on, ON_FOOT, n, label, text, alt},
#define ALSO(on) {on, WORKS_TOO, 0, "", "", nullptr},

// A row with fewer than MAX_PAGE_WORDS entries is zero-filled, and the pages value 0 ends its
// list.
const key KEYS[] = {
#define KEY(sym, name, recorded, token, command, help, ...) {sym, name, recorded, token, command, help, {__VA_ARGS__}},
#include "base/keylist.h"
#undef KEY
};
#undef ALSO
#undef FOOT
#undef SAY
#undef LINE

const int COUNT = static_cast<int>(sizeof KEYS / sizeof KEYS[0]);

const key* find(int sym) {
    if (sym < 0) return nullptr;  // LETTERS_DIGITS and MOUSE are no keycode
    for (const key& k : KEYS)
        if (k.sym == sym) return &k;
    return nullptr;
}

unsigned pages(const key& k) {
    unsigned out = 0;
    for (const page_words& w : k.words) out |= w.pages;
    return out;
}

}  // namespace keytable
