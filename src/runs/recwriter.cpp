#include "runs/recwriter.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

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

int reopen(const std::string& dir, const std::string& file) {
    reset();
    std::string path = dir + "/" + file;
    out = std::fopen(path.c_str(), "r+");
    if (!out) {
        datafolder::warn("cannot write " + path);
        return 1;
    }
    // Back to the end of the last whole line: a cut one would spoil the next.
    long keep = 0;
    if (std::fseek(out, 0, SEEK_END) == 0) {
        long size = std::ftell(out);
        for (long at = size; at > 0; at--) {
            if (std::fseek(out, at - 1, SEEK_SET) != 0) break;
            if (std::fgetc(out) == '\n') {
                keep = at;
                break;
            }
        }
        if (keep != size && ftruncate(fileno(out), keep) != 0) keep = -1;
    }
    if (keep < 0 || std::fseek(out, 0, SEEK_END) != 0) {
        datafolder::warn("cannot write " + path);
        std::fclose(out);
        out = nullptr;
        return 1;
    }
    out_name = file;
    out_path = path;
    lines = 1;  // a failed write never removes what was there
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
