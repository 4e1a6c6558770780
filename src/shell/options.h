// The command line: options start with "--"; every other word is a word of
// the game ("power5", "level5") and is kept in cheats as it always was.
#pragma once
#include <string>

namespace options {

extern int scale;         // --scale N (1..8); 0 when not given
extern int fullscreen;    // --fullscreen
extern std::string replay;  // --replay FILE; "" when not given
extern int speed;         // --speed N (1..32), frames of game per frame slot
extern int headless;      // --headless (with --replay)
extern int runs;          // --runs
extern int resume;        // --resume [FILE]
extern std::string resume_file;  // its FILE; "" for the newest unfinished run
extern std::string report;  // --report FILE; "" when not given

// Reads the options of argv. 0 to go on; 1 when --help or --version has
// printed its text (exit 0); 2 when a word starting with "--" is not an
// option or lacks its value, --headless comes without --replay, or --replay,
// --resume and --report are given together (one usage line printed on
// standard error). The word after --resume is its FILE unless it starts
// with "--".
int parse(int argc, char** argv);
// The text of --help.
std::string help_text();

}  // namespace options
