#include "scenes/runsview.h"

#include <SDL.h>

#include <cstdio>

#include "input/controls.h"
#include "draw/drawlist.h"
#include "shell/game.h"
#include "runs/runlog.h"
#include "shell/settings.h"
#include "scenes/scenes.h"

namespace runsview {

namespace {
constexpr int ROW_H = 12;
std::vector<std::string> shown;
}  // namespace

void reset() {
    shown.clear();
    std::vector<runlog::run> best = runlog::best(runlog::read(settings::runs_path()));
    if (best.empty()) {
        shown.push_back("No runs yet.");
    } else {
        shown.push_back(" # NAME     END  FL LV MOVES");
        for (size_t i = 0; i < best.size(); i++) {
            const runlog::run& r = best[i];
            char buf[64];
            std::snprintf(buf, sizeof buf, "%2d %-8.8s %-4.4s %2d %2d %5d", static_cast<int>(i + 1),
                          r.name.c_str(), r.outcome.c_str(), r.floor, r.level, r.moves);
            shown.push_back(buf);
        }
    }
    scene::add(scene::RUNSVIEW);
}

int step(const std::string& key) {
    // Any key, one without a token of its own (F3, Tab) too, as for the help.
    if (!key.empty() || controls::pressed) scene::clear(scene::RUNSVIEW);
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
    game::qbcolor(255, 200, 60);
    game::qbprint(x, 26, "BEST RUNS");
    for (size_t i = 0; i < shown.size(); i++) {
        if (i == 0)
            game::qbcolor(160, 160, 160);
        else
            game::qbcolor(255, 255, 255);
        game::qbprint(x, 46 + ROW_H * static_cast<int>(i), shown[i]);
    }
    game::qbcolor(160, 160, 160);
    game::qbprint(x, game::height - 34, "any key: back");
    game::qbcolor(255, 255, 255);
}

}  // namespace runsview
