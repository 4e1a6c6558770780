// STUB
#include "scenes/cardpicker.h"
namespace cardpicker { int card_1 = 0, card_2 = 2, pos = 0, colormod = 0, dir = 1; void reset() {} int step(const std::string&) { return 0; } void draw() {} }
