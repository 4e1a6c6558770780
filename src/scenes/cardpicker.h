// The card reward offered after lighting a brazier.
#pragma once
#include "base/userinput.h"

namespace cardpicker {
// Offers two different random cards, the left one pointed at; no offer (and
// no scene) while the deck is full.
void reset();
// Step routine: "^l"/"^r" point, "z" takes the pointed card and closes; the
// highlight pulses on every frame. Always 0.
int step(const userinput& in);
void draw();  // the two cards at twice their size over the pulsing highlight
int pointed();  // the card pointed at: 0 left, 1 right
int offered(int side);  // the CARD offered there: 0 left, 1 right

}  // namespace cardpicker
