/*
 * Queues what the rules tell as news until take() drains it, and keeps the last striker and the
 * source of clock seeds beside it. A daily run takes two steps: play_day() only stores the day and
 * first seed, and the next began() moves them into day and fixed_clock, from which clock_seed()
 * then draws.
 */
#include "rules/runfacts.h"

#include <ctime>

#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/world.h"

namespace runfacts {

unsigned (*seed_source)() = nullptr;
unsigned fixed_clock = 0;
std::string day;

namespace {
std::vector<news> pending;
std::string last_striker;
std::string next_day;
unsigned next_clock = 0;
}  // namespace

void play_day(const std::string& date, unsigned first_seed) {
    next_day = date;
    next_clock = first_seed;
}

void began() {
    if (!next_day.empty()) {
        day = next_day;
        fixed_clock = next_clock;
        // Used up here, so the day serves one run and the next began() takes the other branch.
        next_day.clear();
    } else if (!day.empty()) {
        // Reached only after a daily run: a fixed_clock set while day is empty survives the start
        // of a run.
        day.clear();
        fixed_clock = 0;
    }
    last_striker.clear();
    pending.push_back({BEGAN, 0, ""});
}

void struck_by(const std::string& kind) {
    last_striker = kind;
    pending.push_back({STRUCK, 0, kind});
}

void died() { pending.push_back({DIED, 0, ""}); }

void won() { pending.push_back({WON, 0, ""}); }

unsigned clock_seed() {
    // From 100 the draws are 100, 101, 102. The count moves on even when seed_source then replaces
    // the value.
    unsigned v = fixed_clock ? fixed_clock++ : static_cast<unsigned>(std::time(nullptr));
    if (seed_source) v = seed_source();
    pending.push_back({SEED, v, ""});
    return v;
}

std::vector<news> take() {
    std::vector<news> out;
    out.swap(pending);
    return out;
}

const std::string& striker() { return last_striker; }

void strike_as(const std::string& kind) { last_striker = kind; }

start starting() {
    start s;
    s.args = cheats;
    s.name = playermob.name;
    s.daily = day;
    s.cursor = cards::cursorpos;
    s.log_colour = log_colour;
    s.log_move = log_colour_move;
    return s;
}

void start_as(const start& s) {
    cheats = s.args;
    // Takes effect at the next began(), so this must be called before the run starts.
    if (!s.daily.empty()) play_day(s.daily, s.clock);
    cards::cursorpos = s.cursor;
    log_colour = s.log_colour;
    log_colour_move = s.log_move;
}

standing now() {
    standing s;
    s.name = playermob.name;
    s.seed = seed;
    s.floor = dungeon_floor;
    s.level = playermob.level;
    s.xp = playermob.xp;
    s.atk = playermob.atk;
    s.def = playermob.def;
    s.moves = movecount;
    s.cards = static_cast<int>(cards::deck.size());
    return s;
}

void fresh() {
    pending.clear();
    last_striker.clear();
    seed_source = nullptr;
    fixed_clock = 0;
    day.clear();
    next_day.clear();
    next_clock = 0;
}

}  // namespace runfacts
