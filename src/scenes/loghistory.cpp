/*
 * Scrolls through combat_log over a darkened screen. The one state is offset, counted back from
 * the newest entry; step keeps it between 0 and max_offset(), and draw turns it into log indexes.
 */
#include "scenes/loghistory_internal.h"

#include <SDL.h>

#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "rules/world.h"

namespace loghistory {

int offset = 0;

namespace {
constexpr int MARGIN = 4;
constexpr text::colour SHADE = {0, 0, 0};
constexpr text::colour OLDER = {230, 230, 0};  // the panel's two log colours
constexpr text::colour NEWER = {230, 230, 230};
constexpr text::colour HINT = {150, 150, 150};
constexpr int WHEEL_LINES = 3;  // lines a notch of the wheel scrolls
}  // namespace

void reset() {
    offset = 0;
    scene::add(scene::LOGVIEW);
}

// One row for the heading, the rest for the log.
int rows() { return (game::height - 2 * MARGIN) / game::GLYPH - 1; }

// With 50 entries and 20 rows the limit is 30, which puts the oldest entry on the top row.
int max_offset() {
    int over = static_cast<int>(combat_log.size()) - rows();
    return over > 0 ? over : 0;
}

int step(const userinput& in) {
    const std::string& key = in.token;
    if (in.wheel != 0) {
        offset += WHEEL_LINES * in.wheel;
        // A notch may overshoot either end: 29 + 3 with a limit of 30 becomes 30.
        if (offset > max_offset()) offset = max_offset();
        if (offset < 0) offset = 0;
    }
    // The arrows are tested before `pressed`, so pressing one at either end of the log does
    // nothing instead of closing it.
    if (key == "^u") {
        if (offset < max_offset()) offset++;
    } else if (key == "^d") {
        if (offset > 0) offset--;
    } else if (in.pressed) {
        scene::clear(scene::LOGVIEW);
    }
    return 0;
}

void draw() {
    SDL_Rect all = {0, 0, game::width, game::height};
    drawlist::colour(0, 0, 0, 220);
    drawlist::fill(all);

    int lines = static_cast<int>(combat_log.size());
    std::string head = "Messages - Up/Down scroll";
    if (offset < max_offset()) head += std::string("  ") + static_cast<char>(24);  // older above
    text::shadowed(MARGIN, MARGIN, head, SHADE, HINT);

    // Newest at the bottom, the scrolled-back lines above it.
    int bottom = game::height - MARGIN - game::GLYPH;
    for (int k = 0; k < rows(); k++) {
        // Row 0 is the bottom one: with 50 entries and offset 5 it shows index 44, the row above
        // 43. A negative index means the log is used up, and the rows above stay blank.
        int i = lines - 1 - offset - k;
        if (i < 0) break;
        const logentry& e = combat_log[i];
        text::shadowed(MARGIN, bottom - game::GLYPH * k, e.second, SHADE, e.first == 0 ? OLDER : NEWER);
    }
}


}  // namespace loghistory
