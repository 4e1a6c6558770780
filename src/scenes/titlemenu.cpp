// STUB
#include "scenes/titlemenu.h"
namespace titlemenu { void reset() {} int step(const std::string&) { return 0; } void callback_start() {} }
