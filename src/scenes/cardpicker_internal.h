// The card reward's state, for its own source and its tests.
#pragma once
#include "scenes/cardpicker.h"

namespace cardpicker {
extern int card_1;    // the CARD on the left
extern int card_2;    // the CARD on the right
extern int pos;       // 0 left, 1 right
extern int colormod;  // highlight pulse 0..COLOR_MAX
extern int dir;       // the pulse's way: +1 or -1
constexpr int COLOR_MAX = 50;
}  // namespace cardpicker
