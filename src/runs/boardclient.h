// The game as a board server's client: asking for today's start, sending a
// run's recording, the player's key and what became of each run sent. Every
// request ends by DEADLINE_MS and reads at most ANSWER_LIMIT bytes of answer
// (see boardpost); nothing here runs unless a server was named.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace boardclient {

// The whole of a request, connecting, sending and the answer together.
constexpr int DEADLINE_MS = 8000;
// The board's answers are a few lines of JSON.
constexpr size_t ANSWER_LIMIT = 64 * 1024;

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
// server cannot be reached, refused the key, or answered something else;
// *why is the reason alone, the board's own words for a refusal).
int ask_start(const std::string& server, const std::string& handle, const std::string& key, start* out,
              std::string* why);

// What the server said of a recording sent.
struct verdict {
    std::string outcome;
    int floor = 0, level = 0, moves = 0, rank = 0;
    int wait = 0;  // TRY_LATER: the seconds the board asked for (Retry-After), 0 none
    long long length = 0;  // TURNED_DOWN as no extension: the bytes of the board's copy
};
enum { SENT = 0, TURNED_DOWN = 1, TRY_LATER = 2 };
// POST /api/runs with the recording's bytes. SENT (200) with *out;
// TURNED_DOWN when the board refused the recording itself for good (any 4xx
// but 408 and 429: it does not verify, is too large, another key...), *why
// its words; TRY_LATER for anything else (no whole answer by the deadline,
// an answer too large, the game ending, 408, 429, 5xx): the run is to be
// sent again.
int send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
         const std::string& bytes, verdict* out, std::string* why);
// send without waiting: the request's number, for take_send.
int begin_send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
               const std::string& bytes);
// -1 while request `id` goes on; else its end as send returns it.
int take_send(int id, verdict* out, std::string* why);

// The bytes of the recording at `path` as they are on disk, as the board is
// sent them (at most a recording's limit); "" when it cannot be read.
std::string recording_bytes(const std::string& path);

// The board's copy of the run of start `start_id` (GET /api/runs/ID.rec),
// to go on with it on this machine: 0 with *text; 1 with *why, *text empty
// (none kept yet: *why "", or the board cannot be reached).
int fetch_run(const std::string& server, long long start_id, std::string* text, std::string* why);

// A sealed day's floor `floor`, asked for with the recording's bytes as they
// stand (cut just after the key that takes the ladder to it): POST
// /api/floors. 0 with *dungeon and *clock; 1 with *why (not reached, the run
// has not reached that ladder, refused).
int ask_floor(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
              int floor, const std::string& bytes, unsigned* dungeon, unsigned* clock, std::string* why);

// The starts this game was given, the runs not sent yet and the board's
// final answers, one line each in DATA/board.tsv, tab-separated:
// "start SERVER HANDLE ID DATE NAME", "unsent SERVER HANDLE ID FILE -", and
// "sent" or "refused SERVER HANDLE ID FILE LENGTH" (the recording's bytes
// as the board judged them: a longer one, continued since, is sent again).
struct line {
    std::string kind;  // "start", "unsent", "sent" or "refused"
    std::string server, handle;
    long long id = 0;
    std::string date, name;  // start
    std::string file;        // the others: the recording's file name
    long long length = 0;    // sent, refused
};
std::vector<line> lines(const std::string& path);
// The start line among `all` that `server` gave for the daily run of `date`
// named `name`; a line with id 0 when there is none.
line start_for(const std::vector<line>& all, const std::string& server, const std::string& date,
               const std::string& name);
// Writes the lines back whole (a new file renamed over the old). 0; 1 with *why.
int keep(const std::string& path, const std::vector<line>& all, std::string* why);

}  // namespace boardclient
