// The player's settings: $XDG_CONFIG_HOME/cota/settings.ini, then the
// command-line options over it. Every value's default keeps the game as it
// is without a settings file. The game never writes the file.
#pragma once
#include <string>

namespace settings {

extern int scale;          // window = logical screen x scale; 0: the fixed 640 x 480
extern int fullscreen;     // 1: start in desktop fullscreen
extern int confirm_quit;   // 1: Escape and the close button ask first
extern int numpad_keys;    // 1: keypad 8/2/4/6 arrows, 5 is z, Enter is Return
extern int vi_keys;        // 1: h/j/k/l are arrows outside the title
extern int record_runs;    // 1: recordings and the record of past runs are kept
extern int death_summary;  // 1: a summary screen after the death fade

// Larger settings files are refused whole; bad lines named one by one.
constexpr long long FILE_LIMIT = 64 * 1024;
constexpr int WARNINGS_SHOWN = 5;

// Puts every setting back to its default.
void reset();
// Reads `path` over the current values, each line without its leading
// blanks. A missing file is no error; one that is not a regular file, is
// larger than FILE_LIMIT or lies past a folder that cannot be read, loops or
// is a file prints "PATH:0: reason" and counts as one bad line. Each bad line
// (no "=", unknown key, bad value, a NUL byte) up to WARNINGS_SHOWN prints
// "PATH:LINE: reason" on standard error and is skipped; the rest are counted
// in one line "PATH: and N more bad lines, skipped". Returns the number of
// bad lines.
int load(const std::string& path);

// The longest data folder path taken; its files' names still fit after it.
constexpr size_t DATA_PATH_MAX = 2048;

// $XDG_CONFIG_HOME/cota/settings.ini, or ~/.config/cota/settings.ini when the
// variable is unset, empty or not absolute; "" when neither can be found
// (HOME unset or relative).
std::string config_path();
// $XDG_DATA_HOME/cota, or ~/.local/share/cota; "" when neither can be found
// or the path is longer than DATA_PATH_MAX or holds a name over 255 bytes.
std::string data_dir();
// "" when data_dir has a folder, else a few words saying why there is none
// ("HOME is not an absolute path").
std::string data_dir_problem();

}  // namespace settings
