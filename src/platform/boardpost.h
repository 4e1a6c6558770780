// A POST to a board server, the one request the game makes: on the desktop
// through cpp-httplib on a short-lived thread of its own, in the browser
// through the page's fetch. Either way one deadline holds for the whole
// exchange and the answer's size is capped, so that no board can hold or
// swamp the game; the caller's thread only ever waits in small slices.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace boardpost {

using fields = std::vector<std::pair<std::string, std::string>>;

struct request {
    std::string method = "POST";  // or "GET", which sends no body
    std::string host;  // "http://HOST:PORT" or "https://..."
    std::string path;
    fields headers;
    std::string body;
    std::string type;
    int deadline_ms = 0;  // connecting, sending and the whole answer together
    size_t limit = 0;     // the answer's body at most, in bytes
};

// How a request ended.
enum { ANSWERED = 0, UNREACHED, TIMED_OUT, TOO_LARGE, GAVE_UP };

// What came back: the status, the body and the seconds of a Retry-After
// (0 none) when ANSWERED; else status 0, and for UNREACHED why ("Connection").
struct reply {
    int failure = ANSWERED;
    int status = 0;
    int retry_after = 0;
    std::string body, error;
};

// Asked every slice of post's wait: nonzero gives the request up at once
// (GAVE_UP). Null: the deadline alone ends a wait.
extern int (*give_up)();

// Sends `r` and waits for its end; redirects are not followed, https is
// checked against the system's certificates.
reply post(const request& r);

// Sends `r` without waiting: its number (never 0).
int begin(const request& r);
// 1 with *out once request `id` ended (the number is then free; past its
// deadline it ends as TIMED_OUT), 0 while it goes on; an unknown number ends
// as GAVE_UP.
int take(int id, reply* out);
// Gives request `id` up: its answer is never read (an unknown number: nothing).
void drop(int id);

}  // namespace boardpost
