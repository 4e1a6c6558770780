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
// the world stand now; no line is longer than COLUMNS.
std::vector<line> lines(int scene);

}  // namespace helpscreen
