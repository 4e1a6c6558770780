#include "runs/recwriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "runs/datafolder.h"
#include "runs/recwriter_internal.h"
#include "shell/utctime.h"
#include "shell/keptfile.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace recwriter {

int (*lock_call)(int fd, int operation) = ::flock;

namespace {

FILE* out = nullptr;
// The recording's own descriptor, which holds the lock: `out` writes through
// a copy, so a write that fails (and closes `out`) keeps the run's lock.
int locked = -1;
std::string locked_path;
int locked_denied = 0;  // why it could not be opened to write (it was opened to read)
// Where the file system has no flock: the lock file this game made beside
// the recording, and who holds the one that kept this game out.
std::string lock_file;
std::string holder_seen;
std::string out_name;
std::string out_path;
int lines = 0;  // lines written past the header
// What the recording holds, against the reader's limits.
long long bytes = 0;
int entries = 0;

void let_go() {
    if (!lock_file.empty()) ::unlink(lock_file.c_str());
    lock_file.clear();
    if (locked >= 0) ::close(locked);
    locked = -1;
    locked_path.clear();
    locked_denied = 0;
}

// Closes the file; one that holds not one line past its header would only
// replay as "damaged": it goes, and the run's record names none.
void close_out() {
    std::fclose(out);
    out = nullptr;
    if (lines <= 0) {
        std::remove(out_path.c_str());
        out_name.clear();
    }
}

// Why `text` (`is_entry`: one entry's line) cannot go into the recording
// without a reader refusing it; "" when it can.
std::string past_limits(const std::string& text, bool is_entry) {
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start = nl + 1))
        if (nl - start > recording::LINE_LENGTH_MAX)
            return "a recording holds no line longer than " + keptfile::size_text(recording::LINE_LENGTH_MAX);
    if (bytes + static_cast<long long>(text.size()) > recording::FILE_LIMIT)
        return "a recording holds at most " + keptfile::size_text(recording::FILE_LIMIT);
    if (is_entry && entries >= recording::ENTRIES_MAX)
        return "a recording holds at most " + std::to_string(recording::ENTRIES_MAX) + " keys, seeds and checks";
    return "";
}

// One line, or the header. A failed write (a full disk) closes the file.
void put(const std::string& text, bool is_entry = true) {
    if (!out) return;
    std::string full = past_limits(text, is_entry);
    if (!full.empty()) {
        problems::report("cota: " + out_name + ": " + full + "; the run goes on unrecorded");
        close_out();
        return;
    }
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        datafolder::warn("cannot write " + out_name);
        close_out();
        return;
    }
    bytes += static_cast<long long>(text.size());
    entries += is_entry ? 1 : 0;
    lines++;
}

// "HOST PID" of this game, as its lock files name it.
std::string me() {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0 || !*host) std::snprintf(host, sizeof host, "localhost");
    return std::string(host) + " " + std::to_string(static_cast<long>(getpid()));
}

// Who holds the lock file at `path` ("HOST PID"): "" when there is none or
// it names a game of this host that is gone (a killed game's).
std::string live_holder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? "" : "another game";
    char buf[300] = "";
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string mine = me();
    size_t space = text.rfind(' ');
    // Half written (its maker was killed right then): a game of no one.
    if (space == std::string::npos) return "";
    long pid = std::atol(text.c_str() + space + 1);
    bool here = text.compare(0, space, mine, 0, mine.rfind(' ')) == 0;
    if (here && (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))) return "";
    return text;
}

// The lock as a file made with O_EXCL beside the recording, for the file
// systems without flock (some network ones): false when another live game
// holds it. A lock file left by a killed game of this host is taken over;
// one of another host is never guessed at.
bool lock_by_file(const std::string& recording) {
    const std::string path = recording + ".lock", mine = me();
    for (int tries = 0; tries < 3; tries++) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::string line = mine + "\n";
            bool whole = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
            ::close(fd);
            if (!whole) {
                ::unlink(path.c_str());
                return true;  // no room for a lock: played without one, as before
            }
            lock_file = path;
            return true;
        }
        if (errno != EEXIST) return true;  // a folder that takes no new file: no lock to be had
        std::string held = live_holder(path);
        if (held == mine) {
            lock_file = path;
            return true;
        }
        if (!held.empty()) {
            holder_seen = held;
            return false;
        }
        // Stale: moved aside first, so that of two games taking it over at
        // once only one removes it.
        std::string aside = path + "." + std::to_string(static_cast<long>(getpid()));
        if (::rename(path.c_str(), aside.c_str()) != 0) continue;
        std::string moved = live_holder(aside);
        if (!moved.empty()) {
            // A live game's, made since it was read: it goes back.
            ::rename(aside.c_str(), path.c_str());
            holder_seen = moved;
            return false;
        }
        ::unlink(aside.c_str());
    }
    holder_seen = "another game";
    return false;
}

// False only when another game holds the lock. Where the file system has
// no flock, a lock file stands in for it; where it has neither (the
// browser's) the game goes on without.
bool lock(int fd, const std::string& path) {
    holder_seen.clear();
    if (lock_call(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    return lock_by_file(path);
}

// `fd`, locked, as the recording written from here on; false when it
// cannot be (fd closed).
bool write_through(int fd, const char* mode) {
    int copy = dup(fd);
    if (copy >= 0) fcntl(copy, F_SETFD, FD_CLOEXEC);  // no program the game starts keeps it
    out = copy >= 0 ? fdopen(copy, mode) : nullptr;
    if (!out && copy >= 0) ::close(copy);
    return out != nullptr;
}

}  // namespace

int held_elsewhere(int fd, const std::string& path) {
    if (lock_call(fd, LOCK_SH | LOCK_NB) == 0) {
        lock_call(fd, LOCK_UN);
        return 0;
    }
    if (errno == EWOULDBLOCK) return 1;
    std::string held = live_holder(path + ".lock");
    return !held.empty() && held != me() ? 1 : 0;
}

const std::string& holder() { return holder_seen; }

int open(const std::string& dir, time_t started, const recording::record& head) {
    reset();
    if (dir.empty()) {
        datafolder::warn("no data folder", settings::data_dir_problem());
        return 1;
    }
    if (datafolder::make(dir) != 0) {
        datafolder::warn("cannot make " + dir);
        return 1;
    }
    std::string base = utctime::format(started, "%Y%m%d-%H%M%S-") + head.name;
    for (int n = 1; n < 100 && locked < 0; n++) {
        out_name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".rec";
        out_path = dir + "/" + out_name;
        locked = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (locked < 0 && errno != EEXIST) break;
    }
    // Locked before its header is there: until then no game takes it for a
    // recording.
    if (locked < 0 || !lock(locked, out_path) || !write_through(locked, "w")) {
        datafolder::warn("cannot write a recording in " + dir);
        if (locked >= 0) std::remove(out_path.c_str());
        let_go();
        out_name.clear();
        return 1;
    }
    locked_path = out_path;
    lines = -1;  // the header is not a line of the run
    bytes = entries = 0;
    put(recording::header(head), false);
    return out ? 0 : 1;
}

int claim(const std::string& path) {
    reset();
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A recording that cannot be written can still be continued unrecorded.
    int denied = fd < 0 && (errno == EACCES || errno == EROFS) ? errno : 0;
    if (denied) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return 2;
    if (!lock(fd, path)) {
        ::close(fd);
        return 1;
    }
    locked = fd;
    locked_path = path;
    locked_denied = denied;
    return 0;
}

int reopen(const std::string& dir, const std::string& file, size_t keep_lines, int kept_entries) {
    std::string path = dir + "/" + file;
    if (locked < 0 || locked_path != path) {
        int got = claim(path);
        if (got != 0) {
            if (got == 1) errno = EWOULDBLOCK;
            datafolder::warn("cannot write " + path);
            return 1;
        }
    }
    // The run goes on unrecorded, still this game's.
    if (locked_denied) {
        errno = locked_denied;
        datafolder::warn("cannot write " + path);
        return 1;
    }
    // Back to the end of the last line kept: a cut one would spoil the next.
    long long keep = 0;
    size_t seen = 0;
    char buf[64 * 1024];
    ssize_t n = 0;
    for (long long at = 0; seen < keep_lines && (n = pread(locked, buf, sizeof buf, at)) > 0; at += n)
        for (ssize_t i = 0; i < n && seen < keep_lines; i++)
            if (buf[i] == '\n') {
                seen++;
                keep = at + i + 1;
            }
    if (n < 0 || ftruncate(locked, keep) != 0 || lseek(locked, 0, SEEK_END) < 0 || !write_through(locked, "a")) {
        datafolder::warn("cannot write " + path);
        return 1;
    }
    out_name = file;
    out_path = path;
    lines = 1;  // a failed write never removes what was there
    bytes = keep;
    entries = kept_entries;
    recording::entry e;
    e.kind = 'r';
    put(recording::line(e));
    return out ? 0 : 1;
}

void key(const std::string& token) {
    recording::entry e;
    e.token = token;
    put(recording::line(e));
}

void seed(unsigned value) {
    recording::entry e;
    e.kind = 's';
    e.seed = value;
    put(recording::line(e));
}

void floor(int floor, unsigned dungeon, unsigned clock) {
    recording::entry e;
    e.kind = 'f';
    e.floor = floor;
    e.seed = dungeon;
    e.clock = clock;
    put(recording::line(e));
}

void check(int move, int floor, int level, uint32_t hash) {
    recording::entry e;
    e.kind = 'c';
    e.move = move;
    e.floor = floor;
    e.level = level;
    e.hash = hash;
    put(recording::line(e));
}

void entry_line(const recording::entry& e) { put(recording::line(e)); }

std::string end(const std::string& outcome, int move, uint32_t hash) {
    if (out) {
        recording::entry e;
        e.kind = 'e';
        e.token = outcome;
        e.move = move;
        e.hash = hash;
        put(recording::line(e));
        if (out) std::fclose(out);
        out = nullptr;
    }
    let_go();
    std::string left = out_name;
    out_name.clear();
    return left;
}

const std::string& name() { return out_name; }

void reset() {
    if (out) std::fclose(out);
    out = nullptr;
    let_go();
    out_name.clear();
}

}  // namespace recwriter
