// Rate limits: for each key (an address, a handle) at most N events a
// minute, taken from a bucket that refills evenly.
#pragma once
#include <string>

namespace ratelimit {

struct bucket_set;
// A set allowing `per_minute` events a minute per key (0: no limit).
bucket_set* make(int per_minute);
void drop(bucket_set* set);
// 0 when the event may go on (and is counted); else the seconds to wait.
int take(bucket_set* set, const std::string& key);

}  // namespace ratelimit
