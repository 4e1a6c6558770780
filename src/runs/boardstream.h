// The moves of a board's daily run, sent to its board as they are played:
// the recording as it stands goes up in small batches, at most BATCH_MOVES
// moves or BATCH_MS behind and at each new floor, so that the board's copy
// is the run. Play never waits on it: one request at a time runs apart
// (boardpost's begin) and its answer is taken on a later pass.
#pragma once
#include <string>

namespace boardstream {

constexpr int BATCH_MOVES = 8;
constexpr long long BATCH_MS = 3000;
// A batch the board could not take now is tried again after this, twice as
// long each time it fails again, up to RETRY_MAX_MS.
constexpr long long RETRY_MS = 5000;
constexpr long long RETRY_MAX_MS = 60000;

// Once a pass, with the board named for today's run ("" none) and a clock
// in milliseconds: follows the run being recorded when it is a daily run
// this game was given a start for by `server` (board.tsv's start lines),
// takes the answer of the batch under way and sends the next when one is
// due. Does nothing without a server, a live recording or such a start.
void tick(const std::string& server, long long now_ms);
// The run's own end is sent as a whole (dailyrun): the batch under way is
// dropped and the run is followed no more.
void stop();
// The run followed went to the board whole through another request (a
// sealed day's floor asked for), `bytes` of it: a batch the board then finds
// short of its copy was taken all the same.
void sent_elsewhere(long long bytes);
// Why the board stopped taking the run's moves ("" while it takes them):
// it refused them, or its copy is not the beginning of this recording.
const std::string& refused();
// Batches the board has taken of the run followed now (tests).
int taken();
void reset();  // as a fresh program has it (tests)

}  // namespace boardstream
