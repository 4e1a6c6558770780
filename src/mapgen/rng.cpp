// STUB
#include "mapgen/rng.h"
namespace rng { unsigned int m_z = 100, m_w = 200; void seed(unsigned int) {} int rand() { return 0; } }
