// The keys the page keeps from the browser while the game has the focus,
// made from the key table: the script tools/pagekeys.cpp writes for the site.
#pragma once
#include <SDL.h>

#include <string>

#include "base/keytable.h"

namespace pagekeys {

// The key as the browser names it (KeyboardEvent.key).
inline std::string browser_name(const keytable::key& k) {
    const std::string name = k.name;
    if (k.sym == SDLK_LEFT || k.sym == SDLK_RIGHT || k.sym == SDLK_UP || k.sym == SDLK_DOWN) return "Arrow" + name;
    if (k.sym == SDLK_SPACE) return " ";
    return name;
}

// 1 when the page keeps key `k` from the browser. A canvas does nothing
// with a letter, a digit, Return or Delete, and Escape stays the browser's
// (it leaves fullscreen); every other key of the game would scroll the
// page, move the focus, go back, or open the browser's own help, search or
// tools.
inline bool kept(const keytable::key& k) {
    if (k.sym < 0) return false;  // letters, digits, the mouse
    if ((k.sym >= SDLK_a && k.sym <= SDLK_z) || (k.sym >= SDLK_0 && k.sym <= SDLK_9)) return false;
    return k.sym != SDLK_RETURN && k.sym != SDLK_DELETE && k.sym != SDLK_ESCAPE;
}

// The script: window.cotaGameKeys, the kept keys' names in the table's order.
inline std::string script() {
    std::string names;
    for (const keytable::key* k = keytable::KEYS; k < keytable::KEYS + keytable::COUNT; k++)
        if (kept(*k)) names += (names.empty() ? "'" : ", '") + browser_name(*k) + "'";
    return "// Made from src/base/keylist.h by tools/pagekeys.cpp: the game's keys that\n"
           "// the page keeps from the browser while the game has the focus.\n"
           "'use strict';\n"
           "window.cotaGameKeys = [" + names + "];\n";
}

}  // namespace pagekeys
