// Fuzz target for the recording reader and the replay: any bytes must give 0
// with nothing on standard error and a record that writes back to a file
// reading the same, or 2 with one "PATH:LINE: reason" line and nothing
// half-read; never a crash or a leak. A version-2 record that reads (up to
// a few thousand entries) is then replayed through the game's own steps
// without drawing: it must end within a bound set by its length, as its
// recording ended or with at most the one out-of-sync line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include "mainloop_internal.h"
#include "rules/runfacts.h"
#include "runs/recording.h"
#include "track/runtrack.h"
#include "track/snapshot.h"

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

constexpr size_t REPLAYED_MAX = 3000;

void show_nothing() {}
userinput no_input() { return userinput(); }

// Replays `r` from a fresh program's state; aborts when it does not end.
void replay(const recording::record& r) {
    static const snapshot::state fresh = snapshot::take();
    snapshot::restore(fresh);
    runfacts::fresh();
    std::ostringstream ends, err;
    runtrack::end_line_to(&ends);
    std::streambuf* old_out = std::cout.rdbuf(nullptr);  // the floors' pictures
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    runtrack::start_replay(r, "F");
    const pass_io quiet = {0, show_nothing, no_input, 0};
    // A token a pass and a fade's few dozen steps between two.
    const size_t limit = 200 * (r.entries.size() + 10);
    size_t passes = 0;
    while (!runtrack::replay_done() && passes++ < limit) pass(quiet);
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    if (!runtrack::replay_done()) fail("a replay that does not end", err.str());
    bool synced = runtrack::out_of_sync_at() < 0;
    if (synced ? !err.str().empty() || ends.str().empty() : err.str() != runtrack::sync_line() + "\n")
        fail("a replay that ended without its one line", err.str() + ends.str());
    runtrack::reset();
    runtrack::end_line_to(nullptr);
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
        if (r.version == 2 && r.entries.size() <= REPLAYED_MAX) replay(r);
    } else {
        bool one_line = !e.empty() && e.find('\n') == e.size() - 1 && e.compare(0, 2, "F:") == 0;
        if (rc != 2 || !one_line) fail("refused without one line", e);
        if (!r.name.empty() || !r.entries.empty() || !r.args.empty()) fail("half-read", e);
    }
    return 0;
}
