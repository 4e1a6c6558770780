/*
 * Produces random numbers by adding two words of a 31-word ring and stepping round it. seeded
 * fills a ring and warms it up through draw; seed and rand do the same on the shared `live` ring.
 */
#include "rules/chance.h"

namespace chance {

namespace {

constexpr int32_t TYPE = 3, MAX_TYPES = 5;

// Undoes the packing in draw: rear 4 is stored as 4 * 5 + 3 = 23, and (23 - 3) / 5 gives 4.
int rear_of(const state& s) { return (s.words[0] - TYPE) / MAX_TYPES; }

}  // namespace

state live = seeded(1);

state seeded(unsigned seed) {
    state s;
    int32_t* t = s.words + 1;
    if (seed == 0) seed = 1;
    t[0] = static_cast<int32_t>(seed);
    int32_t word = t[0];
    // Park and Miller's minimal standard, by Schrage's method: no overflow.
    for (int i = 1; i < WORDS; i++) {
        long hi = word / 127773, lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        t[i] = word;
    }
    s.words[0] = TYPE;  // the rear at 0
    for (int i = 0; i < 10 * WORDS; i++) draw(s);
    return s;
}

int draw(state& s) {
    int32_t* t = s.words + 1;
    const int rear = rear_of(s);
    const int front = (rear + SEP) % WORDS;
    // Added unsigned, so that the sum wraps; signed overflow would be undefined.
    const uint32_t v = static_cast<uint32_t>(t[front]) + static_cast<uint32_t>(t[rear]);
    t[front] = static_cast<int32_t>(v);
    s.words[0] = ((rear + 1) % WORDS) * MAX_TYPES + TYPE;
    // Dropping the lowest bit keeps the result non-negative.
    return static_cast<int>(v >> 1);
}

void seed(unsigned s) { live = seeded(s); }

int rand() { return draw(live); }

}  // namespace chance
