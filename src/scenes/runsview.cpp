#include "scenes/runsview.h"

#include <SDL.h>

#include <cstdio>

#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "runs/runlog.h"
#include "shell/settings.h"
#include "scenes/scenes.h"

namespace runsview {

namespace {
constexpr int ROW_H = 12;
std::vector<std::string> shown;
runlog::reading reading;  // while the file is being read

void show(const runlog::table& t) {
    shown.clear();
    const std::vector<runlog::run>& best = t.best;
    bool marked = false;
    if (best.empty()) {
        shown.push_back("No runs yet.");
    } else {
        shown.push_back(" # NAME     END  FL LV MOVES");
        for (size_t i = 0; i < best.size(); i++) {
            const runlog::run& r = best[i];
            // The mark right after the name, in the blank that follows it.
            std::string name = r.name.substr(0, NAME_LENGTH_MAX) + (r.words ? "*" : "");
            char buf[64];
            std::snprintf(buf, sizeof buf, "%2d %-*s%-4.4s %2d %2d %5d", static_cast<int>(i + 1), NAME_LENGTH_MAX + 1,
                          name.c_str(), r.outcome.c_str(), r.floor, r.level, r.moves);
            shown.push_back(buf);
            marked = marked || r.words;
        }
        if (marked) shown.insert(shown.end(), {"", "* started with words"});
    }
}

// A slice more of the file; the table once it is all read.
void read_on() {
    if (!reading || runlog::scan_more(*reading, slice_bytes) == 0) return;
    runlog::table t;
    runlog::scan_end(*reading, &t);
    reading.reset();
    show(t);
}
}  // namespace

// Some 85,000 runs, a few dozen milliseconds, so that the window never stops
// for long over a file of a million runs.
long long slice_bytes = 8LL * 1024 * 1024;

void reset() {
    shown = {"Reading..."};
    reading = runlog::scan_start(settings::runs_path());
    read_on();
    scene::add(scene::RUNSVIEW);
}

int busy() { return reading ? 1 : 0; }

int step(const userinput& in) {
    // Any key, one without a token of its own (F3, Tab) too, as for the help;
    // never a held key's repeat, or a held F2 would close and reopen it.
    if (!in.repeated && (!in.token.empty() || in.pressed)) {
        scene::clear(scene::RUNSVIEW);
        reading.reset();
        return 0;
    }
    read_on();
    return 0;
}

std::vector<std::string> rows() { return shown; }

void draw() {
    // Through the draw list like every other picture, or the loop's frame
    // skipping would lose the panel or draw it out of order.
    drawlist::colour(0, 0, 0, 235);
    SDL_Rect panel = {16, 16, game::width - 32, game::height - 32};
    drawlist::fill(panel);
    const int x = 32;
    constexpr text::colour TITLE = {255, 200, 60}, GREY = {160, 160, 160};
    text::plain(x, 26, "BEST RUNS", TITLE);
    for (size_t i = 0; i < shown.size(); i++)
        text::plain(x, 46 + ROW_H * static_cast<int>(i), shown[i], i == 0 ? GREY : text::WHITE);
    text::plain(x, game::height - 34, "any key: back", GREY);
}

void fresh() {
    shown.clear();
    reading.reset();
}

}  // namespace runsview
