// A point of a run between two key tokens, as one plain value: the rules'
// whole state and that of every scene that can stand on the stack, so that
// play goes on from it exactly as it went on from there.
#pragma once
#include <SDL.h>
#include <string>
#include <vector>
#include "base/cards.h"
#include "base/directions.h"
#include "draw/display.h"
#include "input/controls.h"
#include "rules/rulestate.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/castmenu.h"
#include "scenes/fade_internal.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/loghistory_internal.h"
#include "scenes/scenes.h"

namespace snapshot {

struct state {
    rulestate::state rules;
#define RUN(field, live, fresh) decltype(::live) field = fresh;
#include "track/runrows.h"
#undef RUN
};

// Everything as it stands now. The animation clock is left out (it belongs
// to the screen, not to the run), and so are the best runs' rows, which are
// read from their file each time the list opens; the run tracker keeps its
// own place in a recording.
state take();
// Makes `s` the live state, the random sequence's included; the steps from here on do
// what they did after it was taken.
void restore(const state& s);
// "" when the two are equal in every part, else the field of the first row
// that differs ("gmap", "player", "rand", "scenestack", "camera", ...).
std::string difference(const state& a, const state& b);
// Every row as a fresh program has it: restore(state()).
void fresh();

}  // namespace snapshot
