// Today's run: the same dungeon, chests and card offers for everyone who
// plays on the same day (UTC). Offline the day's name and clock seeds come
// from the date alone, by a rule anyone can follow:
//   the name is FNV-1a (32 bits) of the date's ten characters "YYYY-MM-DD",
//   its last six digits in base 36 (0-9 then a-z), leading zeros kept;
//   when a floor of that name's dungeon, down to the Ash Tyrant's, cannot be
//   walked across from its start to the way on, the next candidate is taken,
//   the same of "YYYY-MM-DD/1", then "YYYY-MM-DD/2" and so on, up to
//   "YYYY-MM-DD/63" (taken whatever its floors);
//   the clock's seeds are the day's first second (seconds since 1970-01-01
//   00:00 UTC), then one more each time the clock is asked.
// A board server gives its own name and first seed instead.
#pragma once
#include <ctime>
#include <string>
#include "runs/recording.h"

namespace daily {

// The date of `t` in UTC, YYYY-MM-DD.
std::string date_of(time_t t);
// Days since 1970-01-01 of a date as recording::good_date takes it; -1 for
// any other text.
long day_number(const std::string& date);
// How many names a day tries, candidate 0 first.
constexpr int CANDIDATES = 64;
// Candidate `k` of a date's name: FNV-1a of the date, or of "DATE/k" past 0.
std::string candidate_of(const std::string& date, int k);
// The offline daily's name and first clock seed of a good date: the first
// candidate whose dungeon can be walked to the Ash Tyrant (walk::sealed_floor),
// else the last after one line on standard error.
std::string name_of(const std::string& date);
unsigned seed_of(const std::string& date);
// The clock a daily recording's run starts from: its first recorded seed,
// else (nothing drawn yet) the offline rule's seed when its name is one of
// its day's candidates; 0 for an ordinary run or a server's run with no seed
// recorded.
unsigned clock_of(const recording::record& r);
// 1 when `date` is `today` or one of the six days before it.
int in_week(const std::string& date, const std::string& today);

// The newest recording in `dir` of the daily run of `date` named `name`:
// its file name, and whether its run is over (died, won) with its outcome.
struct found {
    std::string file;   // "" when there is none
    std::string outcome;  // "died" or "won" when over, else ""
    int floor = 1, level = 1, moves = 0;
};
found find(const std::string& dir, const std::string& date, const std::string& name);

}  // namespace daily
