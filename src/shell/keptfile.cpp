/*
 * Checks and opens a file, then hands out its lines from a fixed buffer. The caller owns the
 * descriptor from a successful open and puts it into the lines struct, which carries the buffer
 * position, line number and end-of-file mark from one call to the next.
 */
#include "shell/keptfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/page.h"
#include "shell/filetext.h"

namespace keptfile {

int open_read(const std::string& path, long long limit, int* fd, std::string* why) {
    *fd = -1;
    // O_NONBLOCK is needed at the open itself, which would otherwise wait on a FIFO without a
    // writer; the file type can only be checked afterwards.
    int f = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (f < 0) {
        if (errno == ENOENT) return ENOENT;
        *why = std::strerror(errno);
        return 1;
    }
    // Looked at through the open file, so what was checked is what is read.
    struct stat st;
    if (fstat(f, &st) != 0) {
        *why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *why = "not a regular file";
    } else if (st.st_size > limit) {
        *why = "larger than " + size_text(limit) + " (" + std::to_string(static_cast<long long>(st.st_size)) +
               " bytes)";
    } else {
        *fd = f;
        return 0;
    }
    ::close(f);
    return 1;
}

std::string size_text(long long bytes) {
    // Only exact multiples take the larger unit: 65536 is "64 kB", but 1536 stays "1536 bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " kB";
    return std::to_string(bytes) + " bytes";
}

int next(lines& in, std::string* line) {
    line->clear();
    bool too_long = false;
    for (;;) {
        // The buffer is refilled only once it is used up, so a line crossing its end is gathered
        // in *line over several reads.
        if (in.at == in.end) {
            if (in.eof) break;
            ssize_t n = ::read(in.fd, in.buf, lines::BUF);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return READ_ERROR;
            in.at = 0;
            in.end = static_cast<size_t>(n);
            if (n == 0) {
                in.eof = true;
                break;
            }
        }
        const char* from = in.buf + in.at;
        const char* nl = static_cast<const char*>(std::memchr(from, '\n', in.end - in.at));
        size_t take = nl ? static_cast<size_t>(nl - from) : in.end - in.at;
        // Past the limit the rest of the line is passed over, not kept.
        if (!too_long && line->size() + take <= lines::MAX_LINE)
            line->append(from, take);
        else
            too_long = true;
        in.at += take;
        if (nl) {
            in.at++;
            in.lineno++;
            if (too_long) line->clear();
            return too_long ? TOO_LONG : LINE;
        }
    }
    // Nothing gathered at the end means the file was empty or its last line had its '\n'; the line
    // number then stays as it was.
    if (line->empty() && !too_long) return DONE;
    in.lineno++;
    if (too_long) line->clear();
    return too_long ? TOO_LONG : LAST_CUT;
}

std::string shown_path(const std::string& path) {
    std::string p = filetext::printable(page::shown_path(path));
    // The length is measured after escaping, which can turn one byte into four. A longer path
    // keeps 96 bytes from each end, 195 with the dots.
    if (p.size() <= 200) return p;
    return p.substr(0, 96) + "..." + p.substr(p.size() - 96);
}

}  // namespace keptfile
