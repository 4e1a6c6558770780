// What a run needs to know of the rules, told as it happens: a run began,
// a clock seed was drawn, a monster struck the player, the run ended. The
// rules tell; whoever follows runs takes the news after each step. Nothing
// here knows of anything above the rules.
#pragma once
#include <string>
#include <vector>

namespace runfacts {

enum news_kind { BEGAN, SEED, STRUCK, DIED, WON, FLOOR };

struct news {
    news_kind kind;
    unsigned seed = 0;  // SEED: the seed drawn; FLOOR: the floor's own seed
    std::string by;     // STRUCK: the kind that hit the player
    int floor = 0;      // FLOOR: the floor given
    unsigned clock = 0; // FLOOR: its first clock seed
};

// Told by the rules.
void began();                          // start_game, before anything else
void struck_by(const std::string& kind);
void died();                           // the player's death is seen
void won();                            // the victory screen opens
// What the random sequence (chance) is seeded with, told as SEED: the installed source's next
// seed, else the fixed clock's, else the clock's.
unsigned clock_seed();

// Installed from above: hands out the seeds (a replay's, from its
// recording); null, the default, leaves them to the clock.
extern unsigned (*seed_source)();
// 0: the clock's seeds are the time; else the first seed, each later one a
// second after it (a scripted player's recordings then come out the same).
extern unsigned fixed_clock;
// The day (YYYY-MM-DD) whose daily run is in play; "" for an ordinary run.
extern std::string day;
// The daily run in play is a board's sealed one: each floor past the first
// comes from the board (its own seed and first clock seed) when the player
// takes the ladder to it, never before.
extern bool sealed;
// The next run to begin is that day's: its clock's seeds are `first_seed`,
// then one more each. A run that begins without it after a daily run gets
// the clock back.
void play_day(const std::string& date, unsigned first_seed, bool sealed_floors = false);

// Where a sealed day's floors come from: a replay installs its recording's
// (`replayed`), the board's client the board's (`live`). Each gives floor
// `floor`'s seeds: 1 with *dungeon and *clock; 0 when it has none now.
extern int (*replayed_floor)(int floor, unsigned* dungeon, unsigned* clock);
extern int (*live_floor)(int floor, unsigned* dungeon, unsigned* clock);
enum floor_answer { FLOOR_USUAL, FLOOR_GIVEN, FLOOR_SHUT };
// Asked by the ladder to floor `floor`: FLOOR_USUAL for every run but a
// sealed one (the floor follows from the name), FLOOR_GIVEN with its seeds
// (told as FLOOR news; the clock's next seed is then *clock), FLOOR_SHUT
// when its source has none (the way down stays shut for now).
floor_answer next_floor(int floor, unsigned* dungeon, unsigned* clock);

// The news since the last take, oldest first; empties the list.
std::vector<news> take();
// The kind that last struck the player since the run began; "" none.
const std::string& striker();
// Puts the striker back as it was at an earlier point (a replay's seek).
void strike_as(const std::string& kind);

// Where a run starts from, and what of it a recording must give back: the
// command-line words, the name, what a new game inherits from the last.
struct start {
    std::vector<std::string> args;
    std::string name;
    std::string daily;   // the day of a daily run, "" none
    bool sealed = false; // its floors come one at a time from a board
    unsigned clock = 0;  // a daily run's first clock seed (not recorded)
    int cursor = 0;
    int log_colour = 0, log_move = 0;
};
start starting();
// A replayed run starts as its recording did (the name is typed, not set).
void start_as(const start& s);

// How far the run has come, as the rules have it now.
struct standing {
    std::string name;
    int seed = 0, floor = 1, level = 1, xp = 0, atk = 1, def = 0, moves = 0, cards = 1;
};
standing now();

// The state of a fresh program: no news, no striker, no source, the clock.
void fresh();

}  // namespace runfacts
