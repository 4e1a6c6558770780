/*
 * Creates a folder path one level at a time, and reports a failure to keep runs at most once until
 * reset.
 */
#include "runs/datafolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "shell/problems.h"

namespace datafolder {

namespace {
int warned = 0;
}  // namespace

int make(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 1;
    }
    // EEXIST also comes for a plain file, so the end of the path is looked at again.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return 1;
    }
    return 0;
}

// Call it before anything else can change errno.
void warn(const std::string& what) { warn(what, std::strerror(errno)); }

void warn(const std::string& what, const std::string& why) {
    // One line is enough: every later run would fail the same way.
    if (warned) return;
    warned = 1;
    problems::report("cota: " + what + ": " + why + "; the game goes on without it");
}

void reset() { warned = 0; }

}  // namespace datafolder
