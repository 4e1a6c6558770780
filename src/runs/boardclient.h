// The game as a board server's client: asking for today's start, sending a
// run's recording, the player's key and the runs not sent yet. Every call
// waits at most a few seconds (see TIMEOUT_S); nothing here runs unless a
// server was named. On the desktop the requests go through cpp-httplib, in
// the browser through the page's fetch (the game waits for it as it waits
// in its sleeps).
#pragma once
#include <string>
#include <vector>

namespace boardclient {

// Seconds a connection, a request's sending and its answer may each take.
constexpr int TIMEOUT_S = 3;

// The player's key for every board: 32 random bytes as 64 lower-case hex
// digits in DATA/board.key, made at first use, readable by the player alone
// (0600). 0 with *key; 1 with *why when it cannot be read or made.
int key(const std::string& data_dir, std::string* key, std::string* why);

// A day's start on a server: what the server's daily run is.
struct start {
    long long id = 0;
    std::string date, name;
    unsigned seed = 0;
    bool sealed = false;  // its floors past the first come one at a time
};
// POST /api/starts: today's start of `handle`, a new one or the one it had
// already (the server answers 409 with it). 0 with *out; 1 with *why (the
// server cannot be reached, refused the key, or answered something else).
int ask_start(const std::string& server, const std::string& handle, const std::string& key, start* out,
              std::string* why);

// What the server said of a recording sent.
struct verdict {
    std::string outcome;
    int floor = 0, level = 0, moves = 0, rank = 0;
};
enum { SENT = 0, TURNED_DOWN = 1, TRY_LATER = 2 };
// POST /api/runs with the recording's bytes. SENT with *out; TURNED_DOWN when the
// server will never take it (it does not verify, is too large, another
// key...), *why its word; TRY_LATER when it could not be reached or asked to
// come back later (busy, too many requests): the run is to be sent again.
int send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
         const std::string& bytes, verdict* out, std::string* why);

// A sealed day's floor `floor`, asked for with the recording's bytes as they
// stand (cut just after the key that takes the ladder to it): POST
// /api/floors. 0 with *dungeon and *clock; 1 with *why (not reached, the run
// has not reached that ladder, refused).
int ask_floor(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
              int floor, const std::string& bytes, unsigned* dungeon, unsigned* clock, std::string* why);

// The same POST begun without waiting for its answer (platform/boardasync):
// 0; 1 when a request is under way already.
int begin_send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
               const std::string& bytes);
// The answer of the send begun, as send gives it; -1 while it has none.
int take_sent(verdict* out, std::string* why);

// The starts this game was given and the runs not sent yet, one line each in
// DATA/board.tsv: "start SERVER HANDLE ID DATE NAME" and
// "unsent SERVER HANDLE ID FILE", tab-separated.
struct line {
    std::string kind;  // "start" or "unsent"
    std::string server, handle;
    long long id = 0;
    std::string date, name;  // start
    std::string file;        // unsent: the recording's file name
};
std::vector<line> lines(const std::string& path);
// The start line among `all` that `server` gave for the daily run of `date`
// named `name`; a line with id 0 when there is none.
line start_for(const std::vector<line>& all, const std::string& server, const std::string& date,
               const std::string& name);
// Writes the lines back whole (a new file renamed over the old). 0; 1 with *why.
int keep(const std::string& path, const std::vector<line>& all, std::string* why);

}  // namespace boardclient
