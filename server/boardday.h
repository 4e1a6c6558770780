// The server's day: its date, when it opens and closes, and its hidden
// name and seed, made from the server's secret and the date, so that nobody
// without the secret can build a day's dungeon ahead of it, and never one
// that cannot be played to its end.
#pragma once
#include <ctime>
#include <string>

namespace boardday {

// The UTC date of `t` as YYYY-MM-DD.
std::string date_of(time_t t);
// The day before `date` (YYYY-MM-DD), "" for a malformed date.
std::string day_before(const std::string& date);
// True for a real calendar date written YYYY-MM-DD.
bool good_date(const std::string& date);
// "YYYY-MM-DDT00:00:00Z" of `date`, and of the day after it.
std::string opens(const std::string& date);
std::string closes(const std::string& date);
// "YYYY-MM-DDTHH:MM:SSZ" of `t`.
std::string stamp(time_t t);

struct day {
    std::string name;   // 8 of a-z0-9
    unsigned seed = 0;  // 1 .. 2^31-1: its run's later seeds never wrap to 0
};
// How many days a date tries, candidate 0 first.
constexpr int CANDIDATES = 64;
// Candidate `k` of a date: from HMAC-SHA256 under the secret of
// "cota-daily DATE", or of "cota-daily DATE/k" past 0.
day candidate(const std::string& secret, const std::string& date, int k);
// The date's day: the first candidate whose dungeon can be walked to the Ash
// Tyrant (walk::sealed_floor), else the last after one line on standard error.
day of(const std::string& secret, const std::string& date);

// A sealed day's floor past the first, handed out only when a run reaches
// it: the floor's own seed and its first clock seed, from HMAC-SHA256 of
// "cota-floor DATE/FLOOR/K" under the secret, the first K whose floor can be
// walked across (at most CANDIDATES). The same for every player of the day.
struct floor_seeds {
    unsigned dungeon = 0, clock = 0;
};
floor_seeds floor_of(const std::string& secret, const std::string& date, int floor);
// The deepest floor handed out: a run past it is no run of the day.
constexpr int FLOORS_MAX = 64;

// The secret kept at `path`: made (32 random bytes, 64 hex digits, mode
// 0600) when `make` and the file is not there yet. 0 and *secret; 1 after
// one line on standard error (unreadable, empty, or readable by others).
int load_secret(const std::string& path, bool make, std::string* secret);

// Lower-case hex of SHA-256 of `text` (what the server keeps of a key).
std::string sha256_hex(const std::string& text);
// Equal strings, in a time that depends on their length only.
bool same(const std::string& a, const std::string& b);

}  // namespace boardday
