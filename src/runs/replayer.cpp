#include "runs/replayer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/runfacts.h"

namespace replayer {

namespace {

int playing_on = 0;
// Its header, and its entries as their lines (recording::load_lines), read
// as the replay goes: a long run costs the file's size, not an entry's
// record for each line.
recording::record rec;
int cut_away = 0;
// The lines trim cut away: a followed recording that grows starts with them.
std::string cut_tail;
size_t entry_total = 0;
// Version 2: the tokens, checks and the last end line in file order; the
// end lines of earlier sessions (each followed by "resume") and the resume
// lines themselves decide nothing. Version 1: the keys.
size_t item_total = 0, seed_total = 0;
int over = 0;  // version 2: the last end line, not resumed, is a death or a victory
int quit_frame = -1;  // version 1: the frame the recorded run was quit on, or -1
int last_frame = 0;

// What a line holds, from its first byte as `recording::line` writes it:
// 'k', 's', 'c', 'e' (end) or 'r' (resume).
char kind_at(size_t pos) { return rec.lines[pos]; }

size_t after_line(size_t pos) {
    size_t nl = rec.lines.find('\n', pos);
    return nl == std::string::npos ? rec.lines.size() : nl + 1;
}

bool is_item(size_t pos) {
    char k = kind_at(pos);
    if (rec.version < 2) return k == 'k';
    if (k == 'e') {
        size_t next = after_line(pos);
        return next >= rec.lines.size() || kind_at(next) != 'r';
    }
    return k == 'k' || k == 'c';
}

// A place in the lines, and the line there read into `e` when `on`.
struct cursor {
    mark at;
    bool on = false;
    recording::entry e;
};
cursor item, seed;

// Moves c on to the first line at or after it that `wanted` takes, and
// reads it.
void settle(cursor& c, bool (*wanted)(size_t)) {
    while (c.at.pos < rec.lines.size() && !wanted(c.at.pos)) {
        c.at.pos = after_line(c.at.pos);
        c.at.index++;
    }
    size_t at = c.at.pos;
    c.on = c.at.pos < rec.lines.size() && recording::read_entry(rec.lines, rec.version, &at, &c.e) == 0;
}

bool is_seed(size_t pos) { return kind_at(pos) == 's'; }
bool is_floor(size_t pos) { return kind_at(pos) == 'f'; }
cursor floors;

// Takes the entry c holds and moves on to the next one wanted.
void take(cursor& c, bool (*wanted)(size_t)) {
    c.at.used = c.at.index + 1;
    c.at.pos = after_line(c.at.pos);
    c.at.index++;
    settle(c, wanted);
}

// Cuts a version-2 recording whose run was cut back to its last whole move,
// as recording::trim_to_whole_move does to entries: how many lines went.
int trim() {
    if (rec.version < 2) return 0;
    size_t keep = 0, lines = 0;  // bytes and lines to the last check, end or resume
    size_t keep_lines = 0;
    char last_end = 0;           // of the last end or resume line
    for (size_t pos = 0; pos < rec.lines.size(); pos = after_line(pos)) {
        char k = kind_at(pos);
        lines++;
        if (k == 'e' || k == 'r') last_end = k;
        if (k != 'k' && k != 's' && k != 'f') {
            keep = after_line(pos);
            keep_lines = lines;
        }
    }
    // Only a run without its end was cut: one that died, won or was quit
    // stands whole.
    if (last_end == 'e') return 0;
    // The seeds drawn before the first key stay.
    while (keep < rec.lines.size() && kind_at(keep) == 's') {
        keep = after_line(keep);
        keep_lines++;
    }
    cut_tail = rec.lines.substr(keep);
    rec.lines.resize(keep);
    return static_cast<int>(lines - keep_lines);
}

// The counts a replay needs, from one pass over the lines.
void count() {
    size_t last = 0;
    over = 0;
    for (size_t pos = 0; pos < rec.lines.size(); pos = after_line(pos)) {
        entry_total++;
        if (rec.version >= 2 && kind_at(pos) == 'r') over = 0;
        if (rec.version >= 2 && kind_at(pos) == 'e') over = rec.lines.compare(pos, 9, "end quit ") != 0;
        seed_total += is_seed(pos);
        item_total += is_item(pos);
        last = pos;
        if (rec.version < 2 && kind_at(pos) == 'e') {
            recording::entry e;
            size_t at = pos;
            if (recording::read_entry(rec.lines, rec.version, &at, &e) == 0 && e.token == "quit") quit_frame = e.frame;
        }
    }
    recording::entry e;
    if (rec.version < 2 && entry_total > 0 && recording::read_entry(rec.lines, rec.version, &last, &e) == 0)
        last_frame = e.frame;
}

}  // namespace

void start(recording::record r) {
    reset();
    playing_on = 1;
    rec = std::move(r);
    if (!rec.entries.empty()) {
        for (const recording::entry& e : rec.entries) recording::append_line(&rec.lines, e, rec.version);
        std::vector<recording::entry>().swap(rec.entries);
    }
    // A cut recording replays to its last whole move.
    cut_away = trim();
    count();
    settle(item, is_item);
    settle(seed, is_seed);
    settle(floors, is_floor);
    runfacts::seed_source = next_seed;
    runfacts::replayed_floor = next_floor;
}

int on() { return playing_on; }

int extend(recording::record r) {
    if (!playing_on || rec.version < 2 || r.version != rec.version || r.args != rec.args || r.name != rec.name ||
        r.daily != rec.daily || r.cursor != rec.cursor || r.log_colour != rec.log_colour ||
        r.log_move != rec.log_move || r.from != rec.from || r.sealed != rec.sealed)
        return 1;
    if (!r.entries.empty()) {
        for (const recording::entry& e : r.entries) recording::append_line(&r.lines, e, r.version);
        std::vector<recording::entry>().swap(r.entries);
    }
    const size_t had = rec.lines.size() + cut_tail.size();
    if (r.lines.size() < had || r.lines.compare(0, rec.lines.size(), rec.lines) != 0 ||
        r.lines.compare(rec.lines.size(), cut_tail.size(), cut_tail) != 0)
        return 1;
    if (r.lines.size() == had) return 0;
    // The same lines lie under every cursor and mark: only what follows is new.
    rec.lines.swap(r.lines);
    cut_tail.clear();
    cut_away = trim();
    entry_total = item_total = seed_total = 0;
    count();
    settle(item, is_item);
    settle(seed, is_seed);
    settle(floors, is_floor);
    return 0;
}

int run_over() { return playing_on && over; }

int version() { return playing_on ? rec.version : 0; }

const recording::record& playing() { return rec; }

int trimmed() { return cut_away; }

size_t entry_count() { return entry_total; }

std::string typing(const std::string& typed) {
    if (typed == rec.name) return "^ret";
    if (rec.name.compare(0, typed.size(), typed) == 0) return std::string(1, rec.name[typed.size()]);
    return "^bs";
}

std::string token(int frame) {
    if (!item.on || item.e.frame != frame) return "";
    std::string t = item.e.token;
    take(item, is_item);
    return t;
}

int quit_by(int frame) { return quit_frame >= 0 && frame >= quit_frame ? 1 : 0; }

int ran_out(int frame) { return !item.on && frame >= last_frame ? 1 : 0; }

int next_token(std::string* token) {
    token->clear();
    if (!item.on || item.e.kind == 'e') return -1;
    if (item.e.kind == 'c') return item.e.move;
    *token = item.e.token;
    take(item, is_item);
    return -1;
}

int moved(int move, int floor, int level, uint32_t hash) {
    if (!item.on || item.e.kind != 'c') return move;
    const recording::entry& c = item.e;
    if (c.move != move || c.floor != floor || c.level != level || c.hash != hash) return move;
    take(item, is_item);
    return -1;
}

int ended(const std::string& outcome, int move, uint32_t hash) {
    if (!item.on || item.e.kind != 'e') return move;
    const recording::entry& e = item.e;
    if (e.token != outcome || e.move != move || e.hash != hash) return move;
    take(item, is_item);
    return -1;
}

int used_up() { return !item.on || item.e.kind == 'e'; }

std::string recorded_end(uint32_t* hash) {
    if (!item.on) return "";
    *hash = item.e.hash;
    return item.e.token;
}

place where() { return {item.at, seed.at, floors.at}; }

void go_to(const place& p) {
    item.at = p.item;
    seed.at = p.seed;
    floors.at = p.floor;
    settle(item, is_item);
    settle(seed, is_seed);
    settle(floors, is_floor);
}

size_t used_entries() { return std::max({item.at.used, seed.at.used, floors.at.used}); }

std::vector<recording::entry> used_list() {
    std::vector<recording::entry> out;
    size_t n = used_entries();
    out.reserve(n);
    recording::entry e;
    for (size_t pos = 0; out.size() < n && recording::read_entry(rec.lines, rec.version, &pos, &e) == 0;)
        out.push_back(e);
    return out;
}

long long pass_bound() {
    // Typing a name takes a pass a letter; a fade or a card's pulse lasts
    // well under a second, and nothing a run does waits ten.
    constexpr long long START = 2000, PER_ITEM = 600;
    if (rec.version < 2) return START + last_frame + PER_ITEM;
    return START + PER_ITEM * static_cast<long long>(item_total + seed_total + 1);
}

unsigned next_seed() {
    if (!seed.on) return 0;
    unsigned v = seed.e.seed;
    take(seed, is_seed);
    return v;
}

int next_floor(int floor, unsigned* dungeon, unsigned* clock) {
    // Only the floor line of the move being replayed: one further on belongs
    // to a later ladder, and this one stayed shut.
    if (!floors.on || (item.on && floors.at.index > item.at.index) || floors.e.floor != floor) return 0;
    *dungeon = floors.e.seed;
    *clock = floors.e.clock;
    take(floors, is_floor);
    return 1;
}

void reset() {
    if (runfacts::seed_source == next_seed) runfacts::seed_source = nullptr;
    if (runfacts::replayed_floor == next_floor) runfacts::replayed_floor = nullptr;
    playing_on = 0;
    rec = recording::record();
    cut_away = 0;
    cut_tail.clear();
    entry_total = item_total = seed_total = 0;
    item = cursor();
    seed = cursor();
    floors = cursor();
    quit_frame = -1;
    last_frame = 0;
    over = 0;
}

}  // namespace replayer
