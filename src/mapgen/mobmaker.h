// Turns a creature description {"x", "y", "type"} into a creature record.
#pragma once
#include <map>
#include <string>
#include "base/mob.h"

namespace mobmaker {
// Missing keys are inserted into `desc` as 0; unknown kinds give "???".
mob make(std::map<std::string, int>& desc);
}
