#include "runs/replayer.h"

#include <vector>

#include "rules/runfacts.h"

namespace replayer {

namespace {

struct keyed {
    int frame;
    std::string token;
};

int playing_on = 0;
recording::record rec;
std::vector<keyed> keys;
std::vector<unsigned> seeds;
size_t next_key = 0, next_seed_at = 0;
int quit_frame = -1;  // the frame the recorded run was quit on, or -1
int last_frame = 0;

}  // namespace

void start(const recording::record& r) {
    reset();
    playing_on = 1;
    rec = r;
    for (const recording::entry& e : r.entries) {
        if (e.kind == 'k') keys.push_back({e.frame, e.token});
        if (e.kind == 's') seeds.push_back(e.seed);
        if (e.kind == 'e' && e.token == "quit") quit_frame = e.frame;
        last_frame = e.frame;
    }
    runfacts::seed_source = next_seed;
}

int on() { return playing_on; }

const recording::record& playing() { return rec; }

std::string typing(const std::string& typed) {
    if (typed == rec.name) return "^ret";
    if (rec.name.compare(0, typed.size(), typed) == 0) return std::string(1, rec.name[typed.size()]);
    return "^bs";
}

std::string token(int frame) {
    if (next_key < keys.size() && keys[next_key].frame == frame) return keys[next_key++].token;
    return "";
}

unsigned next_seed() { return next_seed_at < seeds.size() ? seeds[next_seed_at++] : 0; }

int quit_by(int frame) { return quit_frame >= 0 && frame >= quit_frame ? 1 : 0; }

int ran_out(int frame) { return next_key >= keys.size() && frame >= last_frame ? 1 : 0; }

void reset() {
    if (runfacts::seed_source == next_seed) runfacts::seed_source = nullptr;
    playing_on = 0;
    rec = recording::record();
    keys.clear();
    seeds.clear();
    next_key = next_seed_at = 0;
    quit_frame = -1;
    last_frame = 0;
}

}  // namespace replayer
