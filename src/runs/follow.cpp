#include "runs/follow.h"

#include <sys/stat.h>

#include <iostream>
#include <sstream>
#include <utility>

#include "runs/recording.h"
#include "runs/replayer.h"

namespace follow {

namespace {

int following = 0;
std::string file;
long long seen = -1;  // the file's size at the last read, -1 before the first
std::string said;

int stop(const std::string& why) {
    following = 0;
    said = file + ": " + why + "; the replay stops at its end";
    std::cerr << said << std::endl;
    return 2;
}

}  // namespace

void start(const std::string& path) {
    reset();
    following = 1;
    file = path;
}

// A run that died or was won is over: nothing more is to come.
int on() { return following && !replayer::run_over(); }

int look() {
    if (!on()) return 0;
    struct stat st;
    if (stat(file.c_str(), &st) != 0) return stop("the recording is gone");
    long long size = static_cast<long long>(st.st_size);
    if (seen >= 0 && size < seen) return stop("the recording shrank");
    if (size == seen) return 0;
    // Read again whole: the reader checks the new lines as it checks every
    // line, and its one line of complaint is the follow's reason.
    std::ostringstream complaint;
    std::streambuf* err = std::cerr.rdbuf(complaint.rdbuf());
    recording::record r;
    int bad = recording::load_lines(file, &r);
    std::cerr.rdbuf(err);
    if (bad) {
        std::string why = complaint.str().substr(0, complaint.str().find('\n'));
        following = 0;
        said = why + "; the replay stops at its end";
        std::cerr << said << std::endl;
        return 2;
    }
    seen = size;
    size_t before = replayer::playing().lines.size();
    if (replayer::extend(std::move(r)) != 0) return stop("the recording changed before its end");
    return replayer::playing().lines.size() != before ? 1 : 0;
}

const std::string& line() { return said; }

void reset() {
    following = 0;
    file.clear();
    seen = -1;
    said.clear();
}

}  // namespace follow
