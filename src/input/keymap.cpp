/*
 * Turns SDL keycodes into the game's tokens or commands. token tries the optional keypad and vi
 * tables first and falls back to keytoken, which handles letters, digits and the key table.
 */
#include "input/keymap.h"

#include <SDL.h>

#include <iostream>

#include "scenes/scenes.h"
#include "shell/settings.h"

namespace keymap {

namespace {

struct key_entry {
    SDL_Keycode sym;
    const char* token;
};

const key_entry NUMPAD[] = {
    {SDLK_KP_8, "^u"}, {SDLK_KP_2, "^d"}, {SDLK_KP_4, "^l"},
    {SDLK_KP_6, "^r"}, {SDLK_KP_5, "z"},  {SDLK_KP_ENTER, "^ret"},
};

const key_entry VI[] = {
    {SDLK_h, "^l"}, {SDLK_j, "^d"}, {SDLK_k, "^u"}, {SDLK_l, "^r"},
};

template <size_t N>
const char* find(const key_entry (&table)[N], int sym) {
    for (const key_entry& k : table)
        if (k.sym == sym) return k.token;
    return nullptr;
}

}  // namespace

std::string token(int sym, int top) {
    // The extra tables come first so that they override the plain key: with vi_keys on, h gives
    // "^l" instead of "h".
    if (settings::numpad_keys)
        if (const char* t = find(NUMPAD, sym)) return t;
    // The title takes letters for the name.
    if (settings::vi_keys && top != scene::TITLE)
        if (const char* t = find(VI, sym)) return t;
    return keytoken(sym);
}

int command(int sym) {
    const keytable::key* k = keytable::find(sym);
    // Only unrecorded keys give commands and only recorded ones give table tokens, so no table
    // entry yields both.
    return k && !k->recorded ? k->command : NONE;
}

}  // namespace keymap

std::string keytoken(int sym) {
    // SDL's keycodes for letters and digits equal their ASCII codes, so the cast gives the
    // character itself.
    if (sym >= SDLK_a && sym <= SDLK_z) return std::string(1, static_cast<char>(sym));
    if (sym >= SDLK_0 && sym <= SDLK_9) return std::string(1, static_cast<char>(sym));
    if (const keytable::key* k = keytable::find(sym))
        if (k->recorded) return k->token;
    std::cout << "k " << sym << std::endl;
    return "";
}
