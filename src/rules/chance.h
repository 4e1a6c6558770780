// The chests' and the card offers' random sequence: glibc's random() (its
// default TYPE_3 generator, which rand() and srand() use), written out as the
// game's own so that a recording draws the same numbers in every build, and
// held as a plain value that a snapshot copies and the rules' hash reads.
#pragma once
#include <cstdint>

namespace chance {

// glibc's table as setstate() reads it: the place word (five times the rear
// index, plus the type 3), then the 31 words of the sequence.
struct state {
    int32_t words[32] = {};
};

constexpr int WORDS = 31;  // the sequence's degree
constexpr int SEP = 3;     // how far the front runs ahead of the rear

// The state srand(seed) leaves: seeded, then 310 draws thrown away.
state seeded(unsigned seed);
// The next number of `s`, 0 to RAND_MAX, as rand() draws it; `s` moves on.
int draw(state& s);

// The live sequence, as a fresh program has it: seeded(1).
extern state live;
void seed(unsigned s);  // srand(s), on the live sequence
int rand();             // rand(), from the live sequence

}  // namespace chance
