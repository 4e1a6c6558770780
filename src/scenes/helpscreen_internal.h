// The help's text, for its own source and its tests.
#pragma once
#include <string>
#include <vector>
#include "scenes/helpscreen.h"

namespace helpscreen {

struct line {
    int heading;  // 1 for a heading, 0 for a plain line
    std::string text;
};

extern int from;  // the scene whose keys are shown

constexpr int COLUMNS = 36;  // glyphs a line may hold inside the parchment

// The help text for scene `scene` (a scene::SCENETYPE) as the settings and
// the world stand now: a dead end named first, the problems with the
// settings and data files last; no line is longer than COLUMNS. The cards
// are left out when all would not fit in `room` lines.
std::vector<line> lines(int scene, int room = 1000);

}  // namespace helpscreen
