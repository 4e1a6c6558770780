// STUB
#include "scenes/winscene.h"
namespace winscene { void reset() {} int step(const std::string&) { return 0; } void callback_title() {} }
