// Today's run from the title (F6) or the command line (--daily): offline,
// or a board server's daily when one is named (--server, `server = URL`),
// whose runs are sent to it as they end, are left or quit.
#pragma once
#include <string>
#include "runs/runlog.h"

namespace dailyrun {

// At the program's start: follows the runs that end from now on, lets a
// signal or the window's close end a request at once, and with a server
// named holds the runs it never answered finally (board.tsv's unsent lines,
// and the daily recordings of its starts not judged at their length) to be
// sent in the background from the first frame on.
void begin_session();
// Starts today's run from the title: a new one, or the one there is
// (continued when unfinished, else the title says that it is over).
void play_today();
// Continues the unfinished run of the recording at a path: the loop's
// continue_run, which sets it.
extern void (*resume)(const std::string& path);
// Told of every run that ends: a board's daily run is sent to its board at
// once, waiting for the answer (DEADLINE_MS at most); one the board did not
// answer finally is held to be sent again, and at the next start.
void ended(const runlog::run& r);
// Once a pass of the window: the moves of a board's daily run go to its
// board as they are played (runs/boardstream), never holding play.
void tick();
// The line for the foot of the screen since the last take ("" none): why
// today's run cannot be played, or what the board said of it. Asked between
// frames, it first looks after the runs held: the next is sent when its
// time comes, without waiting, and its answer is read once it is in.
std::string take_notice();
// The runs held to be sent again, the one in flight among them.
int sending();
// The seconds before the next try after `failures_so_far` failures in a row
// (5, 10, 20 ... at most 300), at least `asked` (the board's Retry-After)
// within that cap.
int retry_seconds(int failures_so_far, int asked);
// The server named for today's run: --server, else the settings' `server`;
// "" none.
std::string server();
void reset();  // as a fresh program has it (tests)

}  // namespace dailyrun
