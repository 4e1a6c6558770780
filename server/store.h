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
    bool sealed = false;  // its floors past the first come one at a time
};

struct run {
    long long id = 0;  // its start's
    std::string handle, outcome, when;
    int floor = 1, level = 1, moves = 0;
    bool offline = false;  // sent in a batch too large to have been played online
    bool fresh = false;    // its handle was made since the day opened
    std::string keys_head, keys_all;  // kept, not read back
};

// Each call: 0, or 1 when the database failed (one line on standard error).
// The handle's key hash, "" when nobody has claimed it yet: a first claim
// with `hash` wins (made from `address`), a later one gets the first one's.
int claim(const std::string& handle, const std::string& hash, const std::string& now, const std::string& address,
          std::string* held);
// The handles made from `address` at `since` (a stamp) or later.
int handles_made(const std::string& address, const std::string& since, int* count);
// The key hash of a claimed handle, "" for one nobody holds.
int held_key(const std::string& handle, std::string* held);
// The start of s.handle on s.date: made from `s` when there is none yet
// (*fresh true), else the one there.
int make_start(const start& s, const std::string& now, start* out, bool* fresh);
int find_start(long long id, start* out, bool* found);
// The run kept for a start and its recording (*found false when none);
// `opened` is the stamp its day opened at, for run.fresh.
int kept(long long start_id, const std::string& opened, run* out, std::string* recording, bool* found);
// The first run of another start on `date` whose keys_head or keys_all is
// `head`: its id, 0 when none.
int copied(const std::string& date, long long start_id, const std::string& head, long long* of);
// Keeps the verified run of a start: *put 1 when it was kept (first, or
// extending the one kept), 0 when the same recording was kept already, -1
// when it does not extend the one kept. A run once offline stays so.
int put_run(long long start_id, const std::string& date, const run& r, const std::string& recording, int* put);
// The day's runs in the board's order: wins by fewest moves, then the
// deepest floor, the higher level, the fewest moves; runs played offline
// after those, runs of handles made at `opened` (the day's opening stamp)
// or later last; none left before its first move.
int board(const std::string& date, const std::string& opened, std::vector<run>* out);
// The place of start `id`'s run in board(date, opened) from 1, 0 when not listed.
int place(const std::string& date, const std::string& opened, long long id, int* at);
int recording_of(long long id, std::string* out, bool* found);
// The kept recording's length in bytes and its run's outcome ("stopped"
// while no end line came).
int recording_length(long long id, long long* length, std::string* outcome, bool* found);

}  // namespace store
