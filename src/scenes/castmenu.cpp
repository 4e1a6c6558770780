// STUB
#include "scenes/castmenu.h"
namespace castmenu { int dir = 1; void (*callback)(int) = nullptr; void reset(void (*)(int)) {} int step(const std::string&) { return 0; } }
