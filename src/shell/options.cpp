/*
 * Turns the command line into the option globals and builds the help text. One table of rows
 * drives both readers: parse looks each option up in it, stores or prints at once, and checks the
 * combinations only after the last word; words_of uses the same rows to leave out the options and
 * their values. The two must agree on which words an option swallows, so they share is_option,
 * option_named and takes_optional. The help joins fixed text with lines made from the key and
 * settings tables.
 */
#include "shell/options.h"
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "base/keytable.h"
#include "shell/filetext.h"

#include "shell/settings.h"

#ifndef COTA_VERSION
// Used when the build defines no COTA_VERSION; a build that does must give text, quotes included,
// since version_text appends it to a string.
#define COTA_VERSION "unknown"
#endif

namespace options {

// These defaults are repeated at the head of parse, so a changed default has to change in both
// places.
int scale = 0;
int fullscreen = 0;
std::string replay;
int speed = 1;
int headless = 0;
int follow = 0;
int runs = 0;
int resume = 0;
std::string resume_file;
std::string report;
int daily = 0;
std::string server;

namespace {

const char* const USAGE =
    "usage: cota [--scale N] [--fullscreen] [--replay FILE [--speed N] [--headless | --follow]] [--runs]"
    " [--resume [FILE]] [--report FILE] [--daily [--server URL]] [--help] [--version] [power5] [level5]";

// Gives 2, parse's status for a wrong command line, so a check can print and leave in one return.
// The reason comes without the "cota: " prefix or a line end.
int usage_error(const std::string& why) {
    std::cerr << "cota: " << why << "\n" << USAGE << std::endl;
    return 2;
}

std::string version_text() { return std::string("cota ") + COTA_VERSION + "\n"; }

// What an option does with the word after it.
// OPTIONAL_TEXT: set to 1, and the next word is the value unless it is an
// option or a word of the game.
enum VALUE { SWITCH, NUMBER, TEXT, OPTIONAL_TEXT, PRINT };

// One row per option: its name, what it takes and where it goes.
struct option_row {
    const char* name;
    // Decides which of the fields below are read; a row leaves the others 0 or null.
    VALUE value;
    int lo, hi;               // NUMBER: the range
    int* number;              // SWITCH, OPTIONAL_TEXT: set to 1; NUMBER: the value
    std::string* text;        // TEXT, OPTIONAL_TEXT: the value
    std::string (*print)();   // PRINT: the text printed before the exit
    // Compared with the names of the options given, so it must be spelt exactly as that row's
    // name. Null when the option stands alone.
    const char* needs;        // an option it means nothing without
};

// A new option needs its row here, a reset in parse, and its words in USAGE and help_text, which
// are written by hand.
const option_row OPTIONS[] = {
    {"--help", PRINT, 0, 0, nullptr, nullptr, help_text, nullptr},
    {"-h", PRINT, 0, 0, nullptr, nullptr, help_text, nullptr},
    {"--version", PRINT, 0, 0, nullptr, nullptr, version_text, nullptr},
    {"--scale", NUMBER, 1, 8, &scale, nullptr, nullptr, nullptr},
    {"--fullscreen", SWITCH, 0, 0, &fullscreen, nullptr, nullptr, nullptr},
    {"--replay", TEXT, 0, 0, nullptr, &replay, nullptr, nullptr},
    {"--speed", NUMBER, 1, 32, &speed, nullptr, nullptr, "--replay"},
    {"--headless", SWITCH, 0, 0, &headless, nullptr, nullptr, "--replay"},
    {"--follow", SWITCH, 0, 0, &follow, nullptr, nullptr, "--replay"},
    {"--runs", SWITCH, 0, 0, &runs, nullptr, nullptr, nullptr},
    {"--resume", OPTIONAL_TEXT, 0, 0, &resume, &resume_file, nullptr, nullptr},
    {"--report", TEXT, 0, 0, nullptr, &report, nullptr, nullptr},
    {"--daily", SWITCH, 0, 0, &daily, nullptr, nullptr, nullptr},
    {"--server", TEXT, 0, 0, nullptr, &server, nullptr, "--daily"},
};

// Matches the whole word, so "--scale=2" finds no row. On null, parse reports an unknown option,
// while words_of drops that one word.
const option_row* option_named(const char* word) {
    for (const option_row& o : OPTIONS)
        if (!std::strcmp(word, o.name)) return &o;
    return nullptr;
}

// An option, as against a word of the game.
bool is_option(const char* word) { return !std::strncmp(word, "--", 2) || !std::strcmp(word, "-h"); }

const char* const GAME_WORDS[] = {"power5", "level5"};

// The null test comes first because an option may be the last word, with nothing after it to
// compare.
bool takes_optional(const char* next) { return next && *next && !is_option(next) && !is_game_word(next); }

// "  name = V  words" for every setting, the words in one column: V is N for
// a range, and for a switch the value that changes something.
// "  KEY            what it does" for every key with a line of its own.
std::string key_lines() {
    std::string out;
    for (const keytable::key* k = keytable::KEYS; k < keytable::KEYS + keytable::COUNT; k++) {
        const std::string name = k->name;
        // Pads the name to 15 so the help starts in the same column as the fixed gamepad line: a
        // 3-letter name gets 12 spaces. A name of 15 or more still gets one. Keys with an empty
        // help are left out.
        if (*k->help) out += "  " + name + std::string(name.size() < 15 ? 15 - name.size() : 1, ' ') + k->help + "\n";
    }
    return out;
}

std::string settings_list() {
    std::vector<std::string> left, right;
    for (int i = 0; i < settings::COUNT; i++) {
        const settings::setting& k = settings::TABLE[i];
        // A range of exactly 0 to 1 counts as a switch and shows the value opposite to its
        // default: fallback 1 prints "name = 0". A setting with words shows WORD instead, whatever
        // its range.
        bool is_switch = k.lo == 0 && k.hi == 1;
        int words = 0;
        settings::value_words(k, &words);
        left.push_back(std::string(k.name) + " = " +
                       (words ? "WORD" : is_switch ? std::to_string(1 - k.fallback) : "N"));
        right.push_back(k.help);
    }
    // These two hold text and have no row in settings::TABLE. Both lists must grow together, as
    // the loop below pairs them by index.
    left.insert(left.end(), {"server = URL", "handle = NAME"});
    right.insert(right.end(), {"the board for today's run (http://HOST:PORT)",
                               "your name on the board (1 to 16 of a-z 0-9 _ -)"});
    // One more than the longest left part, so that one keeps a single space: if "handle = NAME"
    // (13) is longest, column is 14 and "server = URL" (12) gets two.
    size_t column = 0;
    for (const std::string& l : left) column = std::max(column, l.size() + 1);
    std::string out;
    for (size_t i = 0; i < left.size(); i++)
        out += "  " + left[i] + std::string(column - left[i].size(), ' ') + right[i] + "\n";
    return out;
}

}  // namespace

std::string help_text() {
    // Empty when no absolute folder can be found for it; the help then shows the general form of
    // the path.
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
           "  --follow       with --replay, a run still being played: wait at the end of\n"
           "                 the file for the moves that are appended to it\n"
           "  --runs         list the best and the last runs, then exit\n"
           "  --resume       continue the newest unfinished run (quit or killed)\n"
           "  --resume FILE  continue the run of the recording FILE\n"
           "  --report FILE  replay a recording without a window, print its report\n"
           "  --daily        today's run: the same dungeon for everyone today (UTC)\n"
           "  --server URL   with --daily, the board's daily, the run sent to the board\n"
           "  --help         this text, then exit\n"
           "  --version      the version, then exit\n"
           "\n"
           "Words:\n"
           "  power5         start stronger: 40 hit points, attack 6, defence 5\n"
           "  level5         start on floor 5\n"
           "\n"
           "Keys:\n"
           "  arrows, z, s, x, Return, Backspace as F1 shows for each screen\n"
           + key_lines() +
           "  gamepad        D-pad arrows, A z, B x, Y s, Start Return,\n"
           "                 Back Escape (with confirm_quit)\n"
           "\n"
           "Settings file: " + (path.empty() ? "$XDG_CONFIG_HOME/cota/settings.ini" : path) + "\n"
           "  key = value lines, # comments; the command line wins over the file.\n" +
           settings_list();
}

// Reads left to right and stops at the first fault or printing option: "--bogus --help" gives 2,
// "--help --bogus" gives 1. After 1 or 2 the globals hold only what was read so far.
int parse(int argc, char** argv) {
    scale = 0;
    fullscreen = 0;
    replay.clear();
    speed = 1;
    headless = 0;
    follow = 0;
    runs = 0;
    resume = 0;
    resume_file.clear();
    report.clear();
    daily = 0;
    server.clear();
    // Kept for the check after the loop, so the order is free: "--speed 4 --replay FILE" works
    // too.
    std::vector<const option_row*> given;
    // Held back until every check has passed, so a usage error is printed without these lines.
    std::vector<std::string> unknown;
    for (int i = 1; i < argc; i++) {
        const char* w = argv[i];
        if (!is_option(w)) {
            if (!is_game_word(w)) unknown.push_back(w);
            continue;
        }
        const option_row* o = option_named(w);
        if (!o) return usage_error("unknown option '" + filetext::printable(w) + "'");
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        given.push_back(o);
        switch (o->value) {
        case PRINT:
            std::cout << o->print() << std::flush;
            return 1;
        case SWITCH:
            *o->number = 1;
            break;
        case NUMBER:
            // The value goes straight into the option's global; a repeated option therefore keeps
            // its last number.
            if (!next || !filetext::whole_number(next, o->lo, o->hi, o->number))
                return usage_error(std::string(o->name) + " needs a number from " + std::to_string(o->lo) + " to " +
                                   std::to_string(o->hi));
            i++;
            break;
        case TEXT:
            // The next word is the value whatever it looks like, even with leading dashes; only
            // OPTIONAL_TEXT looks at what it is.
            if (!next || !*next)
                return usage_error(std::string(o->name) +
                                   (o->text == &server ? " needs an address" : " needs a file name"));
            *o->text = next;
            i++;
            break;
        case OPTIONAL_TEXT:
            *o->number = 1;
            // In "--resume level5" the file stays empty and level5 is read on the next turn as a
            // word of the game.
            if (takes_optional(next)) {
                *o->text = next;
                i++;
            }
            break;
        }
    }
    // Looks at the options given, not their values: "--speed 1" without --replay is refused
    // although 1 is the default.
    for (const option_row* o : given) {
        if (!o->needs) continue;
        bool found = false;
        for (const option_row* other : given) found = found || !std::strcmp(other->name, o->needs);
        if (!found) return usage_error(std::string(o->name) + " needs " + o->needs);
    }
    // Nobody would see what a headless follow waits for.
    if (follow && headless) return usage_error("--follow needs the window: it goes without --headless");
    // One recording at a time, one way.
    if (static_cast<int>(!replay.empty()) + resume + static_cast<int>(!report.empty()) > 1)
        return usage_error("--replay, --resume and --report go one at a time");
    if (daily && (!replay.empty() || resume || !report.empty() || runs))
        return usage_error("--daily goes without --replay, --resume, --report and --runs");
    // A non-empty server means --server was given, since TEXT refuses an empty value, and the
    // check above has made sure of --daily.
    if (!server.empty() && !settings::good_server(server))
        return usage_error("--server needs an address http://HOST[:PORT] or https://...");
    // Kept in cheats all the same, as every word always was.
    for (const std::string& w : unknown) std::cerr << "cota: unknown word '" << filetext::printable(w) << "'\n";
    std::cerr << std::flush;
    return 0;
}

bool is_game_word(const std::string& word) {
    for (const char* g : GAME_WORDS)
        if (word == g) return true;
    return false;
}

// Steps over the words as parse does but reports nothing: "cota --scale 2 power5" gives just
// "power5". Unknown words are kept.
std::vector<std::string> words_of(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (size_t i = 1; i < args.size(); i++) {
        const char* w = args[i].c_str();
        if (!is_option(w)) {
            out.push_back(args[i]);
            continue;
        }
        const option_row* o = option_named(w);
        bool valued = o && (o->value == NUMBER || o->value == TEXT);
        // A value missing at the end does no harm: the extra step only ends the loop. For
        // OPTIONAL_TEXT the bound is tested before the next word is read.
        if (valued || (o && o->value == OPTIONAL_TEXT && i + 1 < args.size() && takes_optional(args[i + 1].c_str())))
            i++;  // its value
    }
    return out;
}

}  // namespace options
