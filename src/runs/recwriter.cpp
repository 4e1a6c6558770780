#include "runs/recwriter.h"

#include <cerrno>
#include <cstdio>

#include "runs/datafolder.h"

namespace recwriter {

namespace {

FILE* out = nullptr;
std::string out_name;

std::string utc(time_t t, const char* shape) {
    struct tm parts;
    gmtime_r(&t, &parts);
    char buf[64];
    std::strftime(buf, sizeof buf, shape, &parts);
    return buf;
}

void put(const std::string& text) {
    if (!out) return;
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        datafolder::warn("cannot write " + out_name);
        std::fclose(out);
        out = nullptr;
    }
}

}  // namespace

int open(const std::string& dir, time_t started, const recording::record& head) {
    reset();
    if (dir.empty()) {
        errno = ENOENT;
        datafolder::warn("no data folder (HOME is not set)");
        return 1;
    }
    if (datafolder::make(dir) != 0) {
        datafolder::warn("cannot make " + dir);
        return 1;
    }
    std::string base = utc(started, "%Y%m%d-%H%M%S-") + head.name;
    for (int n = 1; n < 100 && !out; n++) {
        out_name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".rec";
        out = std::fopen((dir + "/" + out_name).c_str(), "wx");
        if (!out && errno != EEXIST) break;
    }
    if (!out) {
        datafolder::warn("cannot write a recording in " + dir);
        out_name.clear();
        return 1;
    }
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

void end(int frame, const std::string& outcome) {
    if (out) {
        recording::entry e;
        e.kind = 'e';
        e.frame = frame;
        e.token = outcome;
        put(recording::line(e));
        if (out) std::fclose(out);
        out = nullptr;
    }
    out_name.clear();
}

const std::string& name() { return out_name; }

void reset() {
    if (out) std::fclose(out);
    out = nullptr;
    out_name.clear();
}

}  // namespace recwriter
