/*
 * Reads the command line into the settings declared in options.h. parse first puts each setting
 * back to its default, then walks the words once from left to right; an option with a value takes
 * the next word and steps over it. The result is 0 to go on, 1 once help or the version was
 * printed and 2 after a usage error. That --headless needs --replay is tested after the walk, so
 * the two may come in either order.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#ifndef COTA_VERSION
#define COTA_VERSION "unknown"
#endif

namespace options {

int scale = 0;
int fullscreen = 0;
std::string replay;
int speed = 1;
int headless = 0;
int runs = 0;

namespace {

const char* const USAGE =
    "usage: cota [--scale N] [--fullscreen] [--replay FILE [--speed N] [--headless]] [--runs]"
    " [--help] [--version] [power5] [level5]";

int usage_error() {
    std::cerr << USAGE << std::endl;
    return 2;
}

// A whole decimal number from lo to hi.
bool number(const char* text, int lo, int hi, int* out) {
    // Null when the option was the last word on the line.
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Text left after the digits is refused, as in "4x". A number too big for long comes back as
    // LONG_MAX or LONG_MIN, which the range test refuses.
    if (*end || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string help_text() {
    return std::string(USAGE) +
           "\n"
           "\n"
           "Crypt of the Ash Tyrant: type a name on the title screen; the name is the\n"
           "dungeon's seed.\n";
}

int parse(int argc, char** argv) {
    scale = 0;
    fullscreen = 0;
    replay.clear();
    speed = 1;
    headless = 0;
    runs = 0;
    for (int i = 1; i < argc; i++) {
        const char* w = argv[i];
        // Only the two-dash prefix marks an option, so a word such as "-x" is skipped here as
        // well.
        if (std::strncmp(w, "--", 2) != 0) continue;  // a game word
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(w, "--help")) {
            std::cout << help_text();
            return 1;
        } else if (!std::strcmp(w, "--version")) {
            std::cout << "cota " << COTA_VERSION << std::endl;
            return 1;
        } else if (!std::strcmp(w, "--scale")) {
            if (!number(next, 1, 8, &scale)) return usage_error();
            i++;
        } else if (!std::strcmp(w, "--speed")) {
            if (!number(next, 1, 32, &speed)) return usage_error();
            i++;
        } else if (!std::strcmp(w, "--replay")) {
            if (!next || !*next) return usage_error();
            replay = next;
            i++;
        } else if (!std::strcmp(w, "--fullscreen")) {
            fullscreen = 1;
        } else if (!std::strcmp(w, "--headless")) {
            headless = 1;
        } else if (!std::strcmp(w, "--runs")) {
            runs = 1;
        } else {
            return usage_error();
        }
    }
    // Without a recording there is nothing to run without a window.
    if (headless && replay.empty()) return usage_error();
    return 0;
}

}  // namespace options
