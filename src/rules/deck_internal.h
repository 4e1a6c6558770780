// The deck's parts, for its own source and its tests.
#pragma once
#include "rules/deck.h"

namespace cards {

void remake_hand();  // the hand from the front of the pile

}  // namespace cards
