// The card reward offered after lighting a brazier.
#pragma once
#include <string>

namespace cardpicker {
extern int card_1;
extern int card_2;
extern int pos;       // 0 left, 1 right
extern int colormod;  // highlight pulse 0..COLOR_MAX
extern int dir;
constexpr int COLOR_MAX = 50;
void reset();  // no offer while the deck is full
int step(const std::string& key);
void draw();
}  // namespace cardpicker
