// A point of a run between two key tokens, as one plain value: the rules'
// whole state and that of every scene that can stand on the stack, so that
// play goes on from it exactly as it went on from there.
#pragma once
#include <SDL.h>
#include <string>
#include <vector>
#include "rules/rulestate.h"

namespace snapshot {

struct state {
    rulestate::state rules;
    std::vector<int> scenestack;
    // The card reward: the two offered, the one pointed at, the pulse.
    int card_1 = 0, card_2 = 0, card_pos = 0, card_pulse = 0, card_pulse_dir = 1;
    // The spade's direction chooser.
    int cast_dir = 0;
    void (*cast_callback)(int) = nullptr;
    // The fades: opacity, way, step, and the black one's follow-up.
    int black_value = 0, black_dir = 1, black_speed = 8;
    void (*black_callback)() = nullptr;
    int white_value = 0, white_dir = 1, white_speed = 4;
    // The overlays: the help's scene, the history's scroll, the quit answer.
    int help_from = 0, log_offset = 0, quit_confirmed = 0;
    SDL_Rect camera = {0, 0, 0, 0};
};

// Everything as it stands now. The animation clock is left out (it belongs
// to the screen, not to the run), and so are the best runs' rows, which are
// read from their file each time the list opens; the run tracker keeps its
// own place in a recording.
state take();
// Makes `s` the live state, the random sequence's included; the steps from here on do
// what they did after it was taken.
void restore(const state& s);
// "" when the two are equal in every part, else the name of the first part
// that differs ("gmap", "player", "rand", "scenestack", ...).
std::string difference(const state& a, const state& b);

}  // namespace snapshot
