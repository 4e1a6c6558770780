#include "runs/unfinished.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runs/recording.h"
#include "runs/recwriter.h"
#include "shell/utctime.h"
#include "shell/options.h"

namespace unfinished {

namespace {

// Only so much of a file is looked at before it is read as a recording.
constexpr size_t TAIL = 512;
constexpr int FOLDER_FILES_MAX = 100000;

struct candidate {
    std::string file;
    time_t when;
};

// A regular file that begins as a version-2 recording (with LF or CR LF
// line ends), whose last whole line is not the end of a death or a victory
// and that no other game is playing; its last change in *when.
bool worth_reading(const std::string& path, time_t* when) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              st.st_size <= recording::FILE_LIMIT;
    const std::string magic = "cota-recording 2";
    char head[32];
    ssize_t got = ok ? pread(fd, head, magic.size() + 2, 0) : 0;
    std::string first(head, got > 0 ? static_cast<size_t>(got) : 0);
    ok = ok && (first.compare(0, magic.size() + 1, magic + "\n") == 0 ||
                first.compare(0, magic.size() + 2, magic + "\r\n") == 0);
    ok = ok && !recwriter::held_elsewhere(fd, path);
    if (ok) {
        size_t size = static_cast<size_t>(st.st_size), len = std::min(size, TAIL);
        std::string tail(len, '\0');
        ok = pread(fd, &tail[0], len, static_cast<off_t>(size - len)) == static_cast<ssize_t>(len);
        size_t end = tail.rfind('\n');
        size_t start = end == std::string::npos || end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
        std::string last = start == std::string::npos ? "" : tail.substr(start + 1, end - start - 1);
        ok = ok && last.compare(0, 9, "end died ") != 0 && last.compare(0, 8, "end won ") != 0;
        *when = st.st_mtime;
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::vector<run> list(const std::string& dir, size_t count) {
    std::vector<run> out;
    std::vector<candidate> found;
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d) return out;
    int seen = 0;
    while (dirent* e = readdir(d)) {
        if (++seen > FOLDER_FILES_MAX) break;
        std::string file = e->d_name;
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".rec") != 0 || file[0] == '.') continue;
        time_t when = 0;
        if (worth_reading(dir + "/" + file, &when)) found.push_back({file, when});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const candidate& a, const candidate& b) {
        return a.when != b.when ? a.when > b.when : a.file > b.file;
    });
    for (const candidate& c : found) {
        if (out.size() >= count) break;
        recording::record r;
        if (recording::load(dir + "/" + c.file, &r) != 0 || r.version < 2 || recording::unfinished(r).empty())
            continue;
        run u;
        u.file = c.file;
        u.name = r.name;
        u.words = options::words_of(r.args).empty() ? 0 : 1;
        recording::last_standing(r, &u.moves, &u.floor, &u.level);
        u.when = c.when;
        u.date = utctime::format(c.when, "%Y-%m-%d %H:%M");
        out.push_back(u);
    }
    return out;
}

}  // namespace unfinished
