// Files the game keeps or is handed (recordings, the runs file, the
// settings): checked before a byte is read, and read through one fixed
// buffer, so no file can block the game, fill its memory or flood a message.
#pragma once
#include <string>

namespace keptfile {

// Opens `path` to read without blocking (a FIFO or a device never holds the
// game up). 0 with *fd set: a regular file of at most `limit` bytes.
// ENOENT: the file is missing (nothing printed, errno set). 1: anything else,
// with *why set to the reason ("not a regular file", "larger than 4 MB",
// the system's error text) and nothing printed.
int open_read(const std::string& path, long long limit, int* fd, std::string* why);
// "4 MB", "64 kB", "100 bytes": a limit as messages and the manual write it.
std::string size_text(long long bytes);

// One line at a time through a fixed buffer; at most MAX_LINE bytes a line.
struct lines {
    static constexpr size_t BUF = 64 * 1024;
    static constexpr size_t MAX_LINE = 16 * 1024;
    int fd = -1;
    long long lineno = 0;  // the line last handed out, 1 for the first
    size_t at = 0, end = 0;
    bool eof = false;
    char buf[BUF];
};

enum { LINE = 1, LAST_CUT = 2, DONE = 0, READ_ERROR = -1, TOO_LONG = -2 };
// The next line into *line, without its '\n'. LINE: a whole line. LAST_CUT:
// the file's last bytes, without a line end. DONE: nothing more. READ_ERROR:
// the system refused (errno set). TOO_LONG: a line over MAX_LINE bytes (the
// rest of it is skipped, so reading may go on).
int next(lines& in, std::string* line);

// The path as a message shows it: control bytes escaped, a long one cut in
// the middle.
std::string shown_path(const std::string& path);

}  // namespace keptfile
