// The board's storage: SQLite in a file (one server process) or PostgreSQL
// (several). One schema with numbered migrations and the same statements on
// both, every value bound as a parameter. Every call is safe from any thread.
#pragma once
#include <string>
#include <vector>

namespace store {

// "sqlite:PATH" or a "postgresql://" address: opens it and brings the
// schema up to date. 0; 1 after one line on standard error.
int open(const std::string& address);
void close();
// The newest migration the schema has.
int schema_version();

struct start {
    long long id = 0;
    std::string handle, date, name;
    unsigned seed = 0;
};

struct run {
    long long id = 0;  // its start's
    std::string handle, outcome, when;
    int floor = 1, level = 1, moves = 0;
};

// Each call: 0, or 1 when the database failed (one line on standard error).
// The handle's key hash, "" when nobody has claimed it yet: a first claim
// with `hash` wins, a later one gets the first one's.
int claim(const std::string& handle, const std::string& hash, const std::string& now, std::string* held);
// The key hash of a claimed handle, "" for one nobody holds.
int held_key(const std::string& handle, std::string* held);
// The start of s.handle on s.date: made from `s` when there is none yet
// (*fresh true), else the one there.
int make_start(const start& s, const std::string& now, start* out, bool* fresh);
int find_start(long long id, start* out, bool* found);
// Keeps the verified run of a start: *put 1 when it was kept (first, or
// extending the one kept), 0 when the same recording was kept already, -1
// when it does not extend the one kept.
int put_run(long long start_id, const std::string& date, const run& r, const std::string& recording, int* put);
// The day's runs, ranked: won with the fewest moves first, then the deepest
// floor, the higher level, more moves; none left before its first move.
int board(const std::string& date, std::vector<run>* out);
int recording_of(long long id, std::string* out, bool* found);
// The kept recording's length in bytes and its run's outcome ("stopped"
// while no end line came).
int recording_length(long long id, long long* length, std::string* outcome, bool* found);

}  // namespace store
