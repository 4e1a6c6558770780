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

// Puts every setting back to its default.
void reset();
// Reads `path` over the current values. A missing file is no error. Each bad
// line (no "=", unknown key, bad value) prints "PATH:LINE: reason" on
// standard error and is skipped. Returns the number of bad lines.
int load(const std::string& path);

// $XDG_CONFIG_HOME/cota/settings.ini, or ~/.config/cota/settings.ini when the
// variable is unset, empty or not absolute; "" when neither can be found.
std::string config_path();
// $XDG_DATA_HOME/cota, or ~/.local/share/cota; "" when neither can be found.
std::string data_dir();
// DATA/runs.tsv, the record of past runs; "" without a data folder.
std::string runs_path();
// DATA/recordings, one file per recorded run; "" without a data folder.
std::string recordings_dir();

}  // namespace settings
