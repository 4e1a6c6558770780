// Fuzz target for the recording reader: any bytes must give 0 with nothing on
// standard error and a record that writes back to a file reading the same,
// or 2 with one "PATH:LINE: reason" line and nothing half-read; never a
// crash or a leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include "runs/recording.h"

namespace {

bool same(const recording::record& a, const recording::record& b) {
    if (a.version != b.version || a.args != b.args || a.name != b.name || a.cursor != b.cursor || a.log_colour != b.log_colour ||
        a.log_move != b.log_move || a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); i++) {
        const recording::entry &x = a.entries[i], &y = b.entries[i];
        if (x.frame != y.frame || x.kind != y.kind || x.token != y.token || x.seed != y.seed || x.move != y.move ||
            x.floor != y.floor || x.level != y.level || x.hash != y.hash)
            return false;
    }
    return true;
}

void fail(const char* why, const std::string& err) {
    std::fprintf(stderr, "%s; standard error:\n%s\n", why, err.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::stringstream err;
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    recording::record r;
    int rc = recording::parse(text, "F", &r);
    std::string again_err;
    recording::record back;
    int rc_back = 0;
    if (rc == 0) {
        std::string written = recording::header(r);
        for (const recording::entry& e : r.entries) written += recording::line(e, r.version);
        std::stringstream err2;
        std::cerr.rdbuf(err2.rdbuf());
        rc_back = recording::parse(written, "F", &back);
        again_err = err2.str();
    }
    std::cerr.rdbuf(old_err);

    const std::string e = err.str();
    if (rc == 0) {
        if (!e.empty()) fail("read with a message", e);
        if (rc_back != 0 || !same(r, back)) fail("written back, it reads otherwise", again_err);
    } else {
        bool one_line = !e.empty() && e.find('\n') == e.size() - 1 && e.compare(0, 2, "F:") == 0;
        if (rc != 2 || !one_line) fail("refused without one line", e);
        if (!r.name.empty() || !r.entries.empty() || !r.args.empty()) fail("half-read", e);
    }
    return 0;
}
