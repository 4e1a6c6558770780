/*
 * Queues what the rules report until take() hands the list over, and holds the run's seed settings
 * beside it. play_day() only stages a daily run: the next began() moves the staged values into
 * day, fixed_clock and sealed, so it has to come before the run's first clock_seed(). On a sealed
 * run next_floor() later restarts the same fixed_clock from the floor's source.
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
bool sealed = false;
int (*replayed_floor)(int, unsigned*, unsigned*) = nullptr;
int (*live_floor)(int, unsigned*, unsigned*) = nullptr;

namespace {
std::vector<news> pending;
std::string last_striker;
std::string next_day;
unsigned next_clock = 0;
bool next_sealed = false;
}  // namespace

void play_day(const std::string& date, unsigned first_seed, bool sealed_floors) {
    next_day = date;
    next_clock = first_seed;
    next_sealed = sealed_floors;
}

void began() {
    if (!next_day.empty()) {
        day = next_day;
        fixed_clock = next_clock;
        sealed = next_sealed;
        next_day.clear();
        next_sealed = false;
    } else if (!day.empty()) {
        // A daily run came before and nothing is staged, so its clock goes with it. A fixed_clock
        // set while day is empty is left alone.
        day.clear();
        fixed_clock = 0;
        sealed = false;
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
    // From 100 the calls give 100, 101, 102. The count moves on even when seed_source then
    // replaces the value.
    unsigned v = fixed_clock ? fixed_clock++ : static_cast<unsigned>(std::time(nullptr));
    if (seed_source) v = seed_source();
    pending.push_back({SEED, v, ""});
    return v;
}

floor_answer next_floor(int floor, unsigned* dungeon, unsigned* clock) {
    if (!sealed) return FLOOR_USUAL;
    int (*source)(int, unsigned*, unsigned*) = replayed_floor ? replayed_floor : live_floor;
    if (!source || !source(floor, dungeon, clock)) return FLOOR_SHUT;
    fixed_clock = *clock;
    news n{FLOOR, *dungeon, ""};
    n.floor = floor;
    n.clock = *clock;
    pending.push_back(n);
    return FLOOR_GIVEN;
}

std::vector<news> take() {
    std::vector<news> out;
    out.swap(pending);
    return out;
}

const std::string& striker() { return last_striker; }

// Unlike struck_by(), queues no news, so a seek does not report the blow again.
void strike_as(const std::string& kind) { last_striker = kind; }

start starting() {
    start s;
    s.args = cheats;
    s.name = playermob.name;
    s.daily = day;
    s.sealed = sealed;
    s.cursor = cards::cursorpos;
    s.log_colour = log_colour;
    s.log_move = log_colour_move;
    return s;
}

void start_as(const start& s) {
    cheats = s.args;
    // Only staged here, until began(). starting() leaves clock at 0, which makes clock_seed() use
    // the time unless the caller fills it in or seed_source is set.
    if (!s.daily.empty()) play_day(s.daily, s.clock, s.sealed);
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
    sealed = false;
    replayed_floor = nullptr;
    live_floor = nullptr;
    next_day.clear();
    next_clock = 0;
    next_sealed = false;
}

}  // namespace runfacts
