// STUB
#include "debuginfo.h"
namespace debuginfo { std::map<int, std::string> event_names; }
