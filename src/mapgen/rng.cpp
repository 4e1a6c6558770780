#include "mapgen/rng.h"

namespace rng {

unsigned int m_z = 100;
unsigned int m_w = 200;

namespace {
// A zero state would keep the first sequence at zero for ever; a zero floor
// seed (a name's seed plus seven times the floor can add up to 0) gets this
// fixed value instead, so that floor is still repeatable.
constexpr unsigned int ZERO_SEED = 0x2545F491u;
}  // namespace

void seed(unsigned int m) {
    if (m == 0) m = ZERO_SEED;
    m_z = m;
    m_w = m + 1;
}

// Marsaglia's multiply-with-carry: two 16-bit generators, each keeping its
// carry in the high half of its word.
int rand() {
    m_z = 36969u * (m_z & 65535u) + (m_z >> 16);
    m_w = 18000u * (m_w & 65535u) + (m_w >> 16);
    unsigned int sum = (m_z << 16) + m_w;
    return static_cast<int>(sum >> 1);
}

void fresh() {
    m_z = 100;
    m_w = 200;
}

}  // namespace rng
