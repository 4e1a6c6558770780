// The command line: options start with "--"; every other word is a word of
// the game ("power5", "level5") and is kept in cheats as it always was.
#pragma once
#include <string>
#include <vector>

namespace options {

extern int scale;         // --scale N (1..8); 0 when not given
extern int fullscreen;    // --fullscreen
extern std::string replay;  // --replay FILE; "" when not given
extern int speed;         // --speed N (1..32), frames of game per frame slot
extern int headless;      // --headless (with --replay)
extern int follow;        // --follow (with --replay, not --headless)
extern int runs;          // --runs
extern int resume;        // --resume [FILE]
extern std::string resume_file;  // its FILE; "" for the newest unfinished run
extern std::string report;  // --report FILE; "" when not given
extern int daily;         // --daily: today's run at once
extern std::string server;  // --server URL (with --daily); "" when not given

// Reads the options of argv. 0 to go on, after one line "cota: unknown word
// 'W'" on standard error for each word that is not a word of the game; 1
// when --help (-h) or --version has printed its text (exit 0); 2 when a word
// starting with "--" is not an option or lacks its value, --speed or
// --headless or --follow comes without --replay, --follow with --headless,
// or --replay, --resume and --report are given together: a line saying so
// ("cota: --scale needs a number from 1 to 8") and the usage line on
// standard error. The word after --resume is its
// FILE unless it is an option or a word of the game.
int parse(int argc, char** argv);
// The text of --help.
std::string help_text();
// True for a word that changes a new game ("power5", "level5").
bool is_game_word(const std::string& word);
// The words of a command line (argv, its first entry the program): every
// entry but the first, the options and their values; none for "cota --scale 2".
std::vector<std::string> words_of(const std::vector<std::string>& args);

}  // namespace options
