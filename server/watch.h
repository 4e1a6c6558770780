// Watching a run while it is played: GET /api/runs/ID.rec?after=N answers
// with the kept recording's bytes from N on as soon as it is longer than N,
// waiting for it to grow when it is not. The store alone is looked at, so a
// run uploaded to another server of the same database is seen as soon.
#pragma once
#include <httplib.h>

namespace watch {

constexpr int WAIT_SECONDS = 20;   // the longest a request waits, then 204
constexpr int LOOK_MS = 250;       // how often a waiting request looks at the store
constexpr int WAITING_MAX = 32;    // waiting requests across the server; past it 503

// Routes GET /api/runs/ID.rec on `svr`: with ?after=N as above (200 with the
// bytes from N and X-Cota-Length the whole length; 204 when it did not grow
// in WAIT_SECONDS, at once when the run has ended; 416 for an N past the
// end; 400 for an N that is not a byte count; 503 and Retry-After
// `retry_after` past WAITING_MAX), every answer with X-Cota-Outcome the kept
// run's ("stopped" while it is played); without it, `whole`.
void add(httplib::Server& svr, httplib::Server::Handler whole, int retry_after);

// The requests waiting now.
int waiting();

}  // namespace watch
