// The player's settings: $XDG_CONFIG_HOME/cota/settings.ini, then the
// command-line options over it. Every value's default keeps the game as it
// is without a settings file. The game never writes the file.
#pragma once
#include <string>

namespace settings {

// Every setting, one row each: the name (the variable and the file's key),
// the lowest and highest value the file may give, the default, and the words
// --help shows. A switch of 0 and 1 is shown at the value that is not its
// default, a wider range as N. scale's default 0 is the fixed 640 x 480
// window; N makes the window the logical screen N times over.
#define SETTINGS_TABLE(ROW)                                                                          \
    ROW(scale, 1, 8, 0, "as --scale")                                                                \
    ROW(fullscreen, 0, 1, 0, "as --fullscreen")                                                      \
    ROW(confirm_quit, 0, 1, 0, "Escape and the close button ask \"Quit? z: yes  x: no\"")           \
    ROW(numpad_keys, 0, 1, 0, "keypad 8/2/4/6 are the arrows, 5 is z, Enter is Return")              \
    ROW(vi_keys, 0, 1, 0, "h/j/k/l are the arrows, except on the title")                             \
    ROW(record_runs, 0, 1, 1, "keep no recordings or record of runs")                                \
    ROW(death_summary, 0, 1, 0, "a summary of the run after a death")                                \
    ROW(renderer, 0, 2, 0, "auto (software if no GPU), default (SDL's) or software")                \
    ROW(volume, 0, 10, 6, "the sound's loudness, 0 to 10 (6); 0 opens no sound device")             \
    ROW(hints, 0, 1, 0, "a line of advice the first time a thing is met")

#define SETTINGS_DECLARE(name, lo, hi, fallback, help) extern int name;
SETTINGS_TABLE(SETTINGS_DECLARE)
#undef SETTINGS_DECLARE

// The two words of the settings file: the board server's address
// (http://HOST[:PORT] or https://..., at most 200 bytes) and the player's
// name on it (1 to 16 of a-z 0-9 _ -); "" when not set. A server makes F6
// and --daily play its daily run.
extern std::string server, handle;
bool good_server(const std::string& url);
bool good_handle(const std::string& name);

struct setting {
    const char* name;
    int* value;
    int lo, hi;
    int fallback;      // the default
    const char* help;  // what --help says of the value it shows
};
extern const setting TABLE[];
extern const int COUNT;

// The values of `renderer`, as its words say them.
enum { RENDERER_AUTO = 0, RENDERER_DEFAULT = 1, RENDERER_SOFTWARE = 2 };
// The words a setting's values are written as, value 0 first, and their
// count; null (and 0) for a setting of plain numbers, which also takes them.
const char* const* value_words(const setting& k, int* count);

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
// DATA/runs.tsv, the record of past runs; "" without a data folder.
std::string runs_path();
// DATA/recordings, one file per recorded run; "" without a data folder.
std::string recordings_dir();

}  // namespace settings
