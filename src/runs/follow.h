// Following a recording that grows while its run is played elsewhere (a
// board's copy coming in, another game writing it): the replay goes on with
// the whole lines appended to the file, each time it is looked at.
#pragma once
#include <string>

namespace follow {

// Follows the file at `path`, whose recording the replayer plays (read from
// it). The first look reads it again whole: what came between counts.
void start(const std::string& path);
// 1 from start until the follow stopped, the recording came to its run's
// death or victory, or reset.
int on();

// Looks at the file once: 0 when nothing came (or the follow is off); 1 when new whole lines went to the replayer; 2 when
// the follow stopped here, the file having shrunk, changed before its end,
// gone or turned unreadable: line() says so, once on standard error too.
int look();
// "FILE: the recording shrank; the replay stops at its end" and the like;
// "" while following.
const std::string& line();

void reset();

}  // namespace follow
