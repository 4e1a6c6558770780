// Recordings of runs: a small text file holding what the game cannot redo on
// its own, the command-line words, the name, what a new game inherits from
// the last (the spell cursor, the log's colour), every clock seed and every
// key token, and after every move a check of the rules' state.
//
//     cota-recording 2
//     args cota level5
//     name hero
//     daily 2026-12-21      (optional: the run is that day's run; "daily
//                           2026-12-21 sealed" when a board hands out its
//                           floors one at a time)
//     cursor 0
//     log 1 187             (the log's colour and the move it was taken at)
//     from 20261221-035013-hero.rec  (optional: the recording it was taken over from)
//     s 1766289013          (a clock seed, when it was drawn)
//     k ^r                  (a key token, when a scene that reads keys took it)
//     c 1 1 1 5e0c7a13      (after move 1, on floor 1 at level 1: the rules' hash)
//     f 2 81234 77001       (a sealed day's floor 2 as the board gave it: the
//                           floor's own seed and its first clock seed)
//     end quit 187 0b1d9e44 (the outcome, the moves, the final hash)
//     resume                (the run goes on: continued after a quit)
//
// Version 2 is keyed by what the run consumed, so how long a fade lasts does
// not matter to it. Version 1, still read and replayed, held the frame of
// each line instead ("s 0 SEED", "k 5 ^r", "end 187 died") and no checks.
// The file is written and flushed line by line, so the recording of a killed
// game replays up to its last whole line; a run continued later appends to
// its own recording after a "resume" line (after "end quit", or where the
// last whole line of a killed game was).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "shell/keptfile.h"

namespace recording {

constexpr int VERSION = 2;  // what is written; 1 and 2 are read
// What a reader accepts, whatever the file, and so what the writer keeps a
// recording within: a long run (ten thousand moves) takes about 250 kB and
// twice as many entries as moves (a key and a check each). Frames and moves
// past FRAME_MAX would take hours to replay and are refused at their line.
constexpr long long FILE_LIMIT = 4LL * 1024 * 1024;
constexpr int ENTRIES_MAX = 250000;
// Bytes of one line, its line end aside (the args line is the long one).
constexpr size_t LINE_LENGTH_MAX = keptfile::lines::MAX_LINE;
// Bytes of the file name of a "from" line, as written (quoted).
constexpr size_t FROM_LENGTH_MAX = 255;
constexpr int FRAME_MAX = 10000000;
constexpr int MOVE_MAX = FRAME_MAX;

struct entry {
    int frame = 0;      // version 1 only
    // 'k' key token, 's' clock seed, 'c' check, 'e' end of the run, 'r'
    // resume, 'f' a sealed day's floor
    char kind = 'k';
    std::string token;  // 'k': the token; 'e': the outcome
    unsigned seed = 0;  // 's'; 'f': the floor's own seed
    unsigned clock = 0;  // 'f': the floor's first clock seed
    int move = 0;       // 'c', 'e' (version 2): the moves made
    int floor = 1, level = 1;  // 'c': where the player stood after it; 'f': the floor given
    uint32_t hash = 0;  // 'c', 'e' (version 2): rulestate::hash() then
};

struct record {
    int version = VERSION;
    std::vector<std::string> args;
    std::string name;
    // Optional, either version: the day (YYYY-MM-DD) whose daily run this is;
    // "" for an ordinary run.
    std::string daily;
    // A board's daily whose floors past the first were handed out one at a
    // time, each as its 'f' entry.
    bool sealed = false;
    int cursor = 0;
    int log_colour = 0, log_move = 0;
    // Version 2, optional: the file name of the recording whose replay this
    // run took over from, its first entries being that one's; "" none.
    std::string from;
    std::vector<entry> entries;  // in file order (version 1: frames never decreasing)
    // Read by load_lines instead: the entries as `line` writes them, one a
    // line, and `entries` empty. A replay's form: about the file's size.
    std::string lines;
    // The file's last bytes had no line end (cut while written) and were
    // left out.
    bool cut_last_line = false;
};

// Reads a whole recording, line by line. 0 when read; 2 when the file is
// missing, not a regular file, larger than FILE_LIMIT, unreadable, of another
// version or damaged (a frame past FRAME_MAX, a key on frame 0, which no run
// reaches, more than ENTRIES_MAX entries): then one line "PATH: reason" or
// "PATH:LINE: reason" on standard error and `out` is left empty. A last line
// without its newline was cut while written and is dropped; a line ending in
// CR LF reads as one ending in LF.
int load(const std::string& path, record* out);
// The same from text already in memory (`path` only names it in messages).
int parse(const std::string& text, const std::string& path, record* out);
// As load, with the entries left as their lines in out->lines.
int load_lines(const std::string& path, record* out);
// The entry of the line at *pos of `lines` as load_lines keeps them, *pos
// then past its line end: 0; 1 at the end of `lines` (or a line that is not
// an entry of `version`).
int read_entry(const std::string& lines, int version, size_t* pos, entry* e);
// Only the command-line words of the recording at `path` (of any version),
// read from its first two lines: 0; 1, with nothing printed and *args empty,
// when it is missing, unreadable or does not start as a recording.
int args_of(const std::string& path, std::vector<std::string>* args);
// The same with the day of a daily run ("" for an ordinary one), read from
// the header's first lines.
int args_of(const std::string& path, std::vector<std::string>* args, std::string* daily);
// True for a date as the daily line writes it, YYYY-MM-DD, of a real day.
bool good_date(const std::string& date);
// The day of a daily line ("daily YYYY-MM-DD", maybe "sealed" after it):
// true with *day and *sealed; false for any other line.
bool daily_of(const std::string& line, std::string* day, bool* sealed);

// The header lines of a recording of r.version, each ending in a newline. A
// "from" name longer than FROM_LENGTH_MAX as written is cut to fit.
std::string header(const record& r);
// One entry's line in the form of `version`, with its newline.
std::string line(const entry& e, int version = VERSION);
// The same at the end of *out.
void append_line(std::string* out, const entry& e, int version = VERSION);
// The hash as a check line writes it: eight lower-case hex digits.
std::string hex(uint32_t hash);

// Where a version-2 recording left its run: "" when it ended (died, won),
// else "quit" (a quit end line) or "cut" (no end line: the game was killed).
std::string unfinished(const record& r);
// Cuts a version-2 recording whose run has no end (it was cut: a kill, a
// crash, a full disk) back to its last whole move: the keys, floors and seeds after
// its last check, end or resume line go, save the seeds drawn before the
// first key (the run's start draws one). How many entries went.
int trim_to_whole_move(record* r);
// The lines a file holding `r` has: its header's (a daily or from line
// among them), then one an entry (in `entries` or in `lines`).
size_t line_count(const record& r);
// The moves, floor and level of its last check line, of either form (0, 1,
// 1 before the first move).
void last_standing(const record& r, int* moves, int* floor, int* level);
// A command-line word as written in the args line (space, '%' and control
// bytes as %XX), and back; unquote gives false on a bad escape.
std::string quote(const std::string& word);
bool unquote(const std::string& text, std::string* word);
// True for a token the file may hold: one lower-case letter or digit, or
// '^' and lower-case letters and digits.
bool good_token(const std::string& token);

}  // namespace recording
