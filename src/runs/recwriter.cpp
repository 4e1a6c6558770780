#include "runs/recwriter.h"

#include <cerrno>
#include <cstdio>

#include "runs/datafolder.h"
#include "shell/settings.h"

namespace recwriter {

namespace {

FILE* out = nullptr;
std::string out_name;
std::string out_path;
int lines = 0;  // lines written past the header

std::string utc(time_t t, const char* shape) {
    struct tm parts;
    gmtime_r(&t, &parts);
    char buf[64];
    std::strftime(buf, sizeof buf, shape, &parts);
    return buf;
}

// One line, or the header; a failed write (a full disk) closes the file, and
// a recording that holds not one line past its header would only replay as
// "damaged": it goes, and the run's record names none.
void put(const std::string& text) {
    if (!out) return;
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        datafolder::warn("cannot write " + out_name);
        std::fclose(out);
        out = nullptr;
        if (lines <= 0) {
            std::remove(out_path.c_str());
            out_name.clear();
        }
        return;
    }
    lines++;
}

}  // namespace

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
    std::string base = utc(started, "%Y%m%d-%H%M%S-") + head.name;
    for (int n = 1; n < 100 && !out; n++) {
        out_name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".rec";
        out_path = dir + "/" + out_name;
        out = std::fopen(out_path.c_str(), "wx");
        if (!out && errno != EEXIST) break;
    }
    if (!out) {
        datafolder::warn("cannot write a recording in " + dir);
        out_name.clear();
        return 1;
    }
    lines = -1;  // the header is not a line of the run
    put(recording::header(head));
    return out ? 0 : 1;
}

void key(int frame, const std::string& token) {
    recording::entry e;
    e.frame = frame;
    e.token = token;
    put(recording::line(e));
}

void seed(int frame, unsigned value) {
    recording::entry e;
    e.kind = 's';
    e.frame = frame;
    e.seed = value;
    put(recording::line(e));
}

std::string end(int frame, const std::string& outcome) {
    if (out) {
        recording::entry e;
        e.kind = 'e';
        e.frame = frame;
        e.token = outcome;
        put(recording::line(e));
        if (out) std::fclose(out);
        out = nullptr;
    }
    std::string left = out_name;
    out_name.clear();
    return left;
}

const std::string& name() { return out_name; }

void reset() {
    if (out) std::fclose(out);
    out = nullptr;
    out_name.clear();
}

}  // namespace recwriter
