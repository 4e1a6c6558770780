/*
 * Runs games one after another in a single process. in_page hands its word list to run_game as a
 * command line, reports the status to the page, and calls fresh before it takes the words of the
 * next game. fresh puts each module back to its starting state, so state added elsewhere needs its
 * reset here or it leaks into the next game.
 */
#include "restart.h"

#include <string>
#include <vector>

#include "draw/display.h"
#include "hints/hints.h"
#include "input/controls.h"
#include "input/mouse.h"
#include "loop.h"
#include "mainloop.h"
#include "mapgen/boxmap.h"
#include "mapgen/rng.h"
#include "platform/page.h"
#include "replayview.h"
#include "rules/runfacts.h"
#include "track/runtrack.h"
#include "track/snapshot.h"
#include "scenes/helpscreen.h"
#include "scenes/resumelist.h"
#include "scenes/runsview.h"
#include "dailyrun.h"
#include "shell/drawlist.h"
#include "shell/game.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace restart {

void fresh() {
    // Every row of the run's state (rules/rulerows.h, track/runrows.h).
    snapshot::fresh();
    helpscreen::fresh();
    runsview::fresh();
    resumelist::fresh();
    controls::reset();
    mouse::reset();
    problems::reset();
    settings::reset();
    display::fresh();
    drawlist::forget();
    game::fresh();
    // What a replay's start-up set.
    game::frames_per_slot = 1;
    sleep_when_quiet = 1;
    boxmap::fresh();
    rng::fresh();
    runtrack::reset();
    replayview::reset();
    runfacts::fresh();
    hints::fresh();
    dailyrun::reset();
}

int in_page(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    for (;;) {
        // The pointers aim into the strings of `words`, which change between games, so the list is
        // rebuilt each round; the null ends it as argv's does.
        std::vector<char*> line;
        for (std::string& w : words) line.push_back(&w[0]);
        line.push_back(nullptr);
        int status = run_game(static_cast<int>(words.size()), line.data());
        page::ended(status);
        // Nothing to draw with: another start would fail the same way.
        if (status == 1) return status;
        fresh();
        // Only the program's name is kept, or the last game's arguments would pile up.
        words.resize(1);
        for (const std::string& w : page::next_arguments()) words.push_back(w);
    }
}

}  // namespace restart
