/*
 * Keeps one token bucket per key in a map, all under the set's single lock, so threads can share a
 * set. No timer runs: take works out the refill from the time since the key was last seen.
 */
#include "ratelimit.h"

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

namespace ratelimit {

struct bucket_set {
    int per_minute = 0;
    std::mutex lock;
    struct bucket {
        double tokens = 0;
        double at = 0;
    };
    std::map<std::string, bucket> buckets;
};

namespace {
// Keys kept before full buckets are forgotten, so that many addresses cannot
// fill the memory.
constexpr size_t KEYS_MAX = 100000;

// The steady clock never goes back, so setting the system's time neither refills nor drains a
// bucket.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bucket_set* make(int per_minute) {
    bucket_set* s = new bucket_set;
    s->per_minute = per_minute;
    return s;
}

void drop(bucket_set* set) { delete set; }

int take(bucket_set* set, const std::string& key) {
    if (!set || set->per_minute <= 0) return 0;
    std::lock_guard<std::mutex> hold(set->lock);
    double now = seconds(), rate = set->per_minute / 60.0, full = set->per_minute;
    // A bucket that would be full by now acts just like a new one, so forgetting it changes no
    // answer.
    if (set->buckets.size() >= KEYS_MAX) {
        for (auto it = set->buckets.begin(); it != set->buckets.end();)
            it = it->second.tokens + (now - it->second.at) * rate >= full ? set->buckets.erase(it) : std::next(it);
        if (set->buckets.size() >= KEYS_MAX) return 60;
    }
    auto found = set->buckets.find(key);
    if (found == set->buckets.end()) found = set->buckets.emplace(key, bucket_set::bucket{full, now}).first;
    bucket_set::bucket& b = found->second;
    b.tokens = std::fmin(full, b.tokens + (now - b.at) * rate);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // Rounded up, so a whole token is there after the wait: at 12 a minute the rate is 0.2 a
    // second, and an empty bucket gives 5.
    return static_cast<int>(std::ceil((1 - b.tokens) / rate));
}

}  // namespace ratelimit
