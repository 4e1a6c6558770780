// What one frame's input hands the top scene's step: a plain value, so a
// step needs no global to learn what was pressed.
#pragma once
#include <string>

struct userinput {
    std::string token;  // the key token: "", a letter, a digit or "^..."
    int command = 0;    // keymap::COMMAND of a key without a token (F1, F11, Tab)
    int pressed = 0;    // 1 when a key (not its auto-repeat) or a button went down
    int repeated = 0;   // 1 when the token comes from a held key's auto-repeat
    // The mouse (a tap is a click), in logical-screen pixels.
    int clicked = 0;             // 1 when the left button went down (it counts as pressed)
    int click_x = -1, click_y = -1;
    int wheel = 0;               // wheel notches: > 0 away from the player, < 0 towards
    int mouse_x = -1, mouse_y = -1;  // the pointer; -1 while it is away or not yet used
    int rested = 0;              // 1 when the pointer has been held still a moment

    userinput() = default;
    // A bare token, as the scenes take it: nothing known of how it was pressed.
    userinput(const std::string& t) : token(t) {}
    userinput(const char* t) : token(t) {}
};
