// glibc's rand() and random() family for the browser build. The chest rewards
// and card offers come from rand(), and a recording replays, and a saved
// state comes back, only where rand() gives glibc's sequence and keeps its
// state in glibc's table: musl's rand() is another generator with a state of
// its own. Linked into the game's library, these stand in for the C
// library's: the same additive generators, seeding, table sizes and the
// type-and-place word that initstate() and setstate() read and write.
#include "random_r.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int MAX_TYPES = 5;
constexpr int DEGREES[MAX_TYPES] = {0, 7, 15, 31, 63};
constexpr int SEPARATIONS[MAX_TYPES] = {0, 3, 1, 3, 1};
// The smallest table of each type, in bytes.
constexpr size_t BREAKS[MAX_TYPES] = {8, 32, 64, 128, 256};

// rand()'s own table until initstate() or setstate() picks another: as
// initstate(1, table, 128) leaves it, which is glibc's starting state.
int32_t first_table[32];
random_data shared = {};

random_data* live() {
    if (!shared.state) initstate_r(1, reinterpret_cast<char*>(first_table), sizeof first_table, &shared);
    return &shared;
}

// Writes the type and the rear tap's place into the word before the table.
void mark(random_data* buf) {
    int32_t* s = buf->state;
    s[-1] = buf->rand_type == 0 ? 0 : static_cast<int32_t>(MAX_TYPES * (buf->rptr - s) + buf->rand_type);
}

}  // namespace

extern "C" {

int random_r(random_data* buf, int32_t* result) {
    if (!buf || !result || !buf->state) return -1;
    int32_t* state = buf->state;
    if (buf->rand_type == 0) {
        int32_t val = static_cast<int32_t>((static_cast<uint32_t>(state[0]) * 1103515245U + 12345U) & 0x7fffffff);
        state[0] = val;
        *result = val;
        return 0;
    }
    int32_t* fptr = buf->fptr;
    int32_t* rptr = buf->rptr;
    uint32_t val = static_cast<uint32_t>(*fptr) + static_cast<uint32_t>(*rptr);
    *fptr = static_cast<int32_t>(val);
    *result = static_cast<int32_t>(val >> 1);  // the lowest bit is the least random
    ++fptr;
    if (fptr >= buf->end_ptr) {
        fptr = state;
        ++rptr;
    } else {
        ++rptr;
        if (rptr >= buf->end_ptr) rptr = state;
    }
    buf->fptr = fptr;
    buf->rptr = rptr;
    return 0;
}

int srandom_r(unsigned int seed, random_data* buf) {
    if (!buf || !buf->state || buf->rand_type < 0 || buf->rand_type >= MAX_TYPES) return -1;
    int32_t* state = buf->state;
    if (seed == 0) seed = 1;
    state[0] = static_cast<int32_t>(seed);
    if (buf->rand_type == 0) return 0;
    // state[i] = 16807 * state[i - 1] % (2^31 - 1), by Schrage's method.
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < buf->rand_deg; i++) {
        int64_t hi = word / 127773;
        int64_t lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        state[i] = word;
    }
    buf->fptr = &state[buf->rand_sep];
    buf->rptr = &state[0];
    for (int k = 10 * buf->rand_deg; k > 0; k--) {
        int32_t discard;
        random_r(buf, &discard);
    }
    return 0;
}

int initstate_r(unsigned int seed, char* statebuf, size_t statelen, random_data* buf) {
    if (!buf || !statebuf || statelen < BREAKS[0]) {
        errno = EINVAL;
        return -1;
    }
    if (buf->state) mark(buf);
    int type = MAX_TYPES - 1;
    while (statelen < BREAKS[type]) type--;
    buf->rand_type = type;
    buf->rand_deg = DEGREES[type];
    buf->rand_sep = SEPARATIONS[type];
    int32_t* state = reinterpret_cast<int32_t*>(statebuf) + 1;
    buf->end_ptr = &state[buf->rand_deg];
    buf->state = state;
    srandom_r(seed, buf);
    mark(buf);
    return 0;
}

int setstate_r(char* statebuf, random_data* buf) {
    if (!statebuf || !buf || !buf->state) {
        errno = EINVAL;
        return -1;
    }
    // The table left is marked first: handed itself, it goes on where it was.
    mark(buf);
    int32_t* state = reinterpret_cast<int32_t*>(statebuf) + 1;
    int type = state[-1] % MAX_TYPES;
    if (type < 0 || type >= MAX_TYPES) {
        errno = EINVAL;
        return -1;
    }
    buf->rand_type = type;
    buf->rand_deg = DEGREES[type];
    buf->rand_sep = SEPARATIONS[type];
    if (type != 0) {
        int rear = state[-1] / MAX_TYPES;
        buf->rptr = &state[rear];
        buf->fptr = &state[(rear + buf->rand_sep) % buf->rand_deg];
    }
    buf->state = state;
    buf->end_ptr = &state[buf->rand_deg];
    return 0;
}

long random(void) {
    int32_t r = 0;
    random_r(live(), &r);
    return r;
}

void srandom(unsigned int seed) { srandom_r(seed, live()); }

int rand(void) { return static_cast<int>(random()); }

void srand(unsigned int seed) { srandom(seed); }

// Both hand back the table that was in use, at its type-and-place word.
char* initstate(unsigned int seed, char* statebuf, size_t statelen) {
    char* old = reinterpret_cast<char*>(live()->state - 1);
    return initstate_r(seed, statebuf, statelen, &shared) == 0 ? old : nullptr;
}

char* setstate(char* statebuf) {
    char* old = reinterpret_cast<char*>(live()->state - 1);
    return setstate_r(statebuf, &shared) == 0 ? old : nullptr;
}

}  // extern "C"
