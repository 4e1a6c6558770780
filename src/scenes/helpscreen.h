// F1: the keys of the scene beneath, the cards, the game under way and the
// settings file, on parchment. Any key but Escape closes it.
#pragma once
#include <string>
#include <vector>

namespace helpscreen {

struct line {
    int heading;  // 1 for a heading, 0 for a plain line
    std::string text;
};

extern int from;  // the scene whose keys are shown

constexpr int COLUMNS = 36;  // glyphs a line may hold inside the parchment

// Pushes HELP for the topmost scene of the stack that has keys of its own
// (fades and overlays are looked through).
void reset();
// The help text for scene `scene` (a scene::SCENETYPE) as the settings and
// the world stand now; no line is longer than COLUMNS.
std::vector<line> lines(int scene);
// Any fresh key press or button (controls::pressed) closes it; the key goes
// no further.
int step(const std::string& key);
void draw();

}  // namespace helpscreen
