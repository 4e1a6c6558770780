#include "shell/options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "shell/filetext.h"

#include "shell/settings.h"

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
int resume = 0;
std::string resume_file;
std::string report;

namespace {

const char* const USAGE =
    "usage: cota [--scale N] [--fullscreen] [--replay FILE [--speed N] [--headless]] [--runs]"
    " [--resume [FILE]] [--report FILE] [--help] [--version] [power5] [level5]";

int usage_error() {
    std::cerr << USAGE << std::endl;
    return 2;
}

// "  name = V  words" for every setting, the words in one column: V is N for
// a range, and for a switch the value that changes something.
std::string settings_list() {
    std::vector<std::string> left;
    size_t column = 0;
    for (int i = 0; i < settings::COUNT; i++) {
        const settings::setting& k = settings::TABLE[i];
        bool is_switch = k.lo == 0 && k.hi == 1;
        left.push_back(std::string(k.name) + " = " + (is_switch ? std::to_string(1 - k.fallback) : "N"));
        column = std::max(column, left.back().size() + 1);
    }
    std::string out;
    for (int i = 0; i < settings::COUNT; i++)
        out += "  " + left[i] + std::string(column - left[i].size(), ' ') + settings::TABLE[i].help + "\n";
    return out;
}

}  // namespace

std::string help_text() {
    std::string path = settings::config_path();
    return std::string(USAGE) +
           "\n"
           "\n"
           "Crypt of the Ash Tyrant: type a name on the title screen; the name is the\n"
           "dungeon's seed, so the same name always gives the same dungeon.\n"
           "\n"
           "Options:\n"
           "  --scale N      a window N times the 320x240 screen (1 to 8; 2 is 640x480)\n"
           "  --fullscreen   start in desktop fullscreen\n"
           "  --replay FILE  play a recorded run again, from the title\n"
           "  --speed N      with --replay, N frames of game per frame (1 to 32)\n"
           "  --headless     with --replay, no window: print how the run ended\n"
           "  --runs         list the best and the last runs, then exit\n"
           "  --resume       continue the newest unfinished run (quit or killed)\n"
           "  --resume FILE  continue the run of the recording FILE\n"
           "  --report FILE  replay a recording without a window, print its report\n"
           "  --help         this text, then exit\n"
           "  --version      the version, then exit\n"
           "\n"
           "Words:\n"
           "  power5         start stronger: 40 hit points, attack 6, defence 5\n"
           "  level5         start on floor 5\n"
           "\n"
           "Keys:\n"
           "  arrows, z, s, x, Return, Backspace as F1 shows for each screen\n"
           "  F1             help: the keys of the screen, the cards, floor and seed\n"
           "  F11            desktop fullscreen on and off\n"
           "  Tab            in the dungeon, the whole message history (Up/Down scroll)\n"
           "  F2             on the title, the best runs\n"
           "  F3             on the title, the unfinished runs (Return continues one)\n"
           "  Escape         quit\n"
           "  gamepad        D-pad arrows, A z, B x, Y s, Start Return,\n"
           "                 Back Escape (with confirm_quit)\n"
           "\n"
           "Settings file: " + (path.empty() ? "$XDG_CONFIG_HOME/cota/settings.ini" : path) + "\n"
           "  key = value lines, # comments; the command line wins over the file.\n" +
           settings_list();
}

int parse(int argc, char** argv) {
    scale = 0;
    fullscreen = 0;
    replay.clear();
    speed = 1;
    headless = 0;
    runs = 0;
    resume = 0;
    resume_file.clear();
    report.clear();
    for (int i = 1; i < argc; i++) {
        const char* w = argv[i];
        if (std::strncmp(w, "--", 2) != 0) continue;  // a game word
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(w, "--help")) {
            std::cout << help_text();
            return 1;
        } else if (!std::strcmp(w, "--version")) {
            std::cout << "cota " << COTA_VERSION << std::endl;
            return 1;
        } else if (!std::strcmp(w, "--scale")) {
            if (!next || !filetext::whole_number(next, 1, 8, &scale)) return usage_error();
            i++;
        } else if (!std::strcmp(w, "--speed")) {
            if (!next || !filetext::whole_number(next, 1, 32, &speed)) return usage_error();
            i++;
        } else if (!std::strcmp(w, "--replay")) {
            if (!next || !*next) return usage_error();
            replay = next;
            i++;
        } else if (!std::strcmp(w, "--resume")) {
            resume = 1;
            if (next && std::strncmp(next, "--", 2) != 0) {
                if (!*next) return usage_error();
                resume_file = next;
                i++;
            }
        } else if (!std::strcmp(w, "--report")) {
            if (!next || !*next) return usage_error();
            report = next;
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
    // One recording at a time, one way.
    if (static_cast<int>(!replay.empty()) + resume + static_cast<int>(!report.empty()) > 1) return usage_error();
    return 0;
}

}  // namespace options
