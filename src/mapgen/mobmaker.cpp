// STUB
#include "mapgen/mobmaker.h"
namespace mobmaker { mob make(std::map<std::string, int>&) { return mob(); } }
