// The dungeon's own seeded generator (multiply-with-carry); nothing but the
// floor generator draws from it.
#pragma once

namespace rng {
extern unsigned int m_z;  // 100 at program start
extern unsigned int m_w;  // 200 at program start
// Restarts the sequence; 0 is replaced by a fixed non-zero value.
void seed(unsigned int m);
int rand();  // 0 <= result <= 2^31 - 1
void fresh();  // the state of a fresh program

}  // namespace rng
