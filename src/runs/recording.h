// Recordings of runs: a small text file holding what the game cannot redo on
// its own, the command-line words, the name, what a new game inherits from
// the last (the spell cursor, the log's colour), every clock seed and every
// key token with its frame.
//
//     cota-recording 1
//     args cota level5
//     name hero
//     cursor 0
//     log 1 187             (the log's colour and the move it was taken at)
//     s 0 1766289013        (seed, at frame 0 of the run)
//     k 5 ^r                (key token, at frame 5)
//     end 187 died          (only when the run ended while recorded)
//
// Frames count from the frame the run started on. The file is written and
// flushed line by line, so the recording of a killed game replays up to its
// last whole line.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace recording {

constexpr int VERSION = 1;
// What a reader accepts, whatever the file: a long run (ten thousand moves)
// takes about 100 kB and as many entries as moves. Frames and moves past
// FRAME_MAX would take hours to replay and are refused at their line.
constexpr long long FILE_LIMIT = 4LL * 1024 * 1024;
constexpr int ENTRIES_MAX = 250000;
constexpr int FRAME_MAX = 10000000;
constexpr int MOVE_MAX = FRAME_MAX;

struct entry {
    int frame = 0;
    char kind = 'k';    // 'k' key token, 's' clock seed, 'e' end of the run
    std::string token;  // 'k': the token; 'e': the outcome
    unsigned seed = 0;  // 's'
};

struct record {
    std::vector<std::string> args;
    std::string name;
    int cursor = 0;
    int log_colour = 0, log_move = 0;
    std::vector<entry> entries;  // in file order, frames never decreasing
};

// Reads a whole recording, line by line. 0 when read; 2 when the file is
// missing, not a regular file, larger than FILE_LIMIT, unreadable, of another
// version or damaged (a frame past FRAME_MAX, a key on frame 0, which no run
// reaches, more than ENTRIES_MAX entries): then one line "PATH: reason" or
// "PATH:LINE: reason" on standard error and `out` is left empty. A last line
// without its newline was cut while written and is dropped.
int load(const std::string& path, record* out);
// The same from text already in memory (`path` only names it in messages).
int parse(const std::string& text, const std::string& path, record* out);

// The header lines of a recording, each ending in a newline.
std::string header(const record& r);
// One entry's line, with its newline.
std::string line(const entry& e);
// A command-line word as written in the args line (space, '%' and control
// bytes as %XX), and back; unquote gives false on a bad escape.
std::string quote(const std::string& word);
bool unquote(const std::string& text, std::string* word);
// True for a token the file may hold: one lower-case letter or digit, or
// '^' and lower-case letters and digits.
bool good_token(const std::string& token);

}  // namespace recording
