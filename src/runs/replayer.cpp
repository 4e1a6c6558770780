#include "runs/replayer.h"

#include <vector>
#include <utility>

#include "rules/runfacts.h"

namespace replayer {

namespace {

struct keyed {
    int frame;
    std::string token;
};

int playing_on = 0;
recording::record rec;
int cut_away = 0;
std::vector<keyed> keys;
std::vector<unsigned> seeds;
size_t next_key = 0, next_seed_at = 0;
int quit_frame = -1;  // the frame the recorded run was quit on, or -1
int last_frame = 0;

// Version 2: the tokens, checks and the last end line in file order; the
// end lines of earlier sessions (each followed by "resume") and the resume
// lines themselves decide nothing.
size_t at = 0;
// The index in the file of each item and of each seed.
std::vector<uint32_t> item_line;
std::vector<size_t> seed_line;
const recording::entry* item(size_t i) { return &rec.entries[item_line[i]]; }
size_t item_count() { return item_line.size(); }

}  // namespace

void start(recording::record r) {
    reset();
    playing_on = 1;
    rec = std::move(r);
    // A cut recording replays to its last whole move.
    cut_away = recording::trim_to_whole_move(&rec);
    if (rec.version >= 2) item_line.reserve(rec.entries.size());
    for (const recording::entry& e : rec.entries) {
        size_t index = static_cast<size_t>(&e - rec.entries.data());
        if (e.kind == 's') {
            seeds.push_back(e.seed);
            seed_line.push_back(index);
        }
        if (rec.version >= 2) {
            if (e.kind == 'k' || e.kind == 'c' || e.kind == 'e') item_line.push_back(static_cast<uint32_t>(index));
            if (e.kind == 'r' && item_count() > 0 && item(item_count() - 1)->kind == 'e') item_line.pop_back();
            continue;
        }
        if (e.kind == 'k') keys.push_back({e.frame, e.token});
        if (e.kind == 'e' && e.token == "quit") quit_frame = e.frame;
        last_frame = e.frame;
    }
    runfacts::seed_source = next_seed;
}

int on() { return playing_on; }

int version() { return playing_on ? rec.version : 0; }

const recording::record& playing() { return rec; }

int trimmed() { return cut_away; }

std::string typing(const std::string& typed) {
    if (typed == rec.name) return "^ret";
    if (rec.name.compare(0, typed.size(), typed) == 0) return std::string(1, rec.name[typed.size()]);
    return "^bs";
}

std::string token(int frame) {
    if (next_key < keys.size() && keys[next_key].frame == frame) return keys[next_key++].token;
    return "";
}

int quit_by(int frame) { return quit_frame >= 0 && frame >= quit_frame ? 1 : 0; }

int ran_out(int frame) { return next_key >= keys.size() && frame >= last_frame ? 1 : 0; }

int next_token(std::string* token) {
    token->clear();
    if (at >= item_count() || item(at)->kind == 'e') return -1;
    if (item(at)->kind == 'c') return item(at)->move;
    *token = item(at++)->token;
    return -1;
}

int moved(int move, int floor, int level, uint32_t hash) {
    if (at >= item_count() || item(at)->kind != 'c') return move;
    const recording::entry& c = *item(at);
    if (c.move != move || c.floor != floor || c.level != level || c.hash != hash) return move;
    at++;
    return -1;
}

int ended(const std::string& outcome, int move, uint32_t hash) {
    if (at >= item_count() || item(at)->kind != 'e') return move;
    const recording::entry& e = *item(at);
    if (e.token != outcome || e.move != move || e.hash != hash) return move;
    at++;
    return -1;
}

int used_up() { return at >= item_count() || item(at)->kind == 'e'; }

std::string recorded_end(uint32_t* hash) {
    if (at >= item_count()) return "";
    *hash = item(at)->hash;
    return item(at)->token;
}

place where() {
    place p;
    p.item = at;
    p.seed = next_seed_at;
    return p;
}

void go_to(const place& p) {
    at = p.item < item_count() ? p.item : item_count();
    next_seed_at = p.seed < seeds.size() ? p.seed : seeds.size();
}

size_t used_entries() {
    size_t n = at > 0 ? item_line[at - 1] + 1 : 0;
    if (next_seed_at > 0 && seed_line[next_seed_at - 1] + 1 > n) n = seed_line[next_seed_at - 1] + 1;
    return n;
}

long long pass_bound() {
    // Typing a name takes a pass a letter; a fade or a card's pulse lasts
    // well under a second, and nothing a run does waits ten.
    constexpr long long START = 2000, PER_ITEM = 600;
    if (rec.version < 2) return START + last_frame + PER_ITEM;
    return START + PER_ITEM * static_cast<long long>(item_count() + seeds.size() + 1);
}

unsigned next_seed() { return next_seed_at < seeds.size() ? seeds[next_seed_at++] : 0; }

void reset() {
    if (runfacts::seed_source == next_seed) runfacts::seed_source = nullptr;
    playing_on = 0;
    rec = recording::record();
    cut_away = 0;
    keys.clear();
    seeds.clear();
    item_line.clear();
    seed_line.clear();
    at = 0;
    next_key = next_seed_at = 0;
    quit_frame = -1;
    last_frame = 0;
}

}  // namespace replayer
