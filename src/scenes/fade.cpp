// STUB
#include "scenes/fade.h"
namespace fadeblack { int fadeval = 0, mdir = 1, speed = 8; void (*callback)() = nullptr; void reset(int, void (*)()) {} int step(const std::string&) { return 0; } void draw() {} }
namespace fadewhite { int fadeval = 0, mdir = 1, speed = 4; void reset() {} int step(const std::string&) { return 0; } void draw() {} }
