#include "restart.h"

#include <string>
#include <vector>

#include "draw/display.h"
#include "draw/drawlist.h"
#include "input/controls.h"
#include "input/mouse.h"
#include "mainloop_internal.h"
#include "mapgen/boxmap.h"
#include "mapgen/rng.h"
#include "platform/page.h"
#include "replayview.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "rules/world.h"
#include "runs/runtrack.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/fade.h"
#include "scenes/helpscreen.h"
#include "scenes/loghistory.h"
#include "scenes/resumelist.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"
#include "shell/game.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace restart {

void fresh() {
    reset_world();
    reset_gamestate();
    scene::reset();
    cards::fresh();
    cardpicker::fresh();
    castmenu::fresh();
    fadeblack::fresh();
    fadewhite::fresh();
    helpscreen::fresh();
    loghistory::fresh();
    runsview::fresh();
    resumelist::fresh();
    controls::reset();
    mouse::reset();
    problems::reset();
    settings::reset();
    display::fresh();
    drawlist::forget();
    game::fresh();
    game::frames_per_slot = 1;
    sleep_when_quiet = 1;
    boxmap::fresh();
    rng::fresh();
    runtrack::reset();
    replayview::reset();
    runfacts::fresh();
}

int in_page(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    for (;;) {
        std::vector<char*> line;
        for (std::string& w : words) line.push_back(&w[0]);
        line.push_back(nullptr);
        int status = run_game(static_cast<int>(words.size()), line.data());
        page::ended(status);
        // Nothing to draw with: another start would fail the same way.
        if (status == 1) return status;
        fresh();
        words.resize(1);
        for (const std::string& w : page::next_arguments()) words.push_back(w);
    }
}

}  // namespace restart
