// Plays a day's run with the scripted player, as a player of that day's
// start would: the start's name, its seeds from the start's seed on, the
// day's line in the recording, all as the game makes them. The board's tests upload what it makes.
//
//     make-daily NAME SEED DATE OUT [VARIANT [WAITS [FLOORS [down]]]]
//
// The run walks to the monsters and waits for their blows until it dies.
// VARIANT (0 to 1023; -1 none) makes another run of the same start: over its
// first ten moves each of its bits set is a step toward the stairs (or into
// a wall), each clear a wait. WAITS more waits follow those, before the walk.
// With FLOORS ("DUNGEON:CLOCK,..." from floor 2 on, as cota-verify takes
// them; "-" none) the day is sealed and its ladders give those floors; with
// "down" the walk heads for the ladders instead, and the run is left once
// the floors are used up.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "playdriver.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "track/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/settings.h"
#include "floorlist.h"

namespace {
floorlist::floors floors;
int given_floor(int floor, unsigned* dungeon, unsigned* clock) {
    size_t at = static_cast<size_t>(floor - 2);
    if (at >= floors.size()) return 0;
    *dungeon = floors[at].first;
    *clock = floors[at].second;
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    const bool sealed = argc > 7, down = argc > 8 && std::string(argv[8]) == "down";
    if (argc < 5 || argc > 9 || (sealed && std::string(argv[7]) != "-" && !floorlist::parse(argv[7], &floors))) {
        std::cerr << "usage: make-daily NAME SEED DATE OUT [VARIANT [WAITS [FLOORS [down]]]]" << std::endl;
        return 2;
    }
    int variant = argc > 5 ? std::atoi(argv[5]) : -1;
    int waits = argc > 6 ? std::atoi(argv[6]) : 0;
    std::string tmpl = driver_open_recorder("cota-daily");
    if (tmpl.empty()) return 1;
    runfacts::play_day(argv[3], static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), sealed);
    runfacts::live_floor = given_floor;
    cheats = {"cota"};
    scene::scenestack.clear();
    titlemenu::reset();
    int bad = start_from_title(argv[1]) ? 0 : 1;
    auto ended = [] { return scene::current() == scene::TITLE || scene::current() == scene::WINSCENE; };
    // A variant is left after 300 moves of its walk: on a day whose monsters
    // cannot be reached the walk is all waits.
    int moves = 0, frames = variant >= 0 && !down ? 10 + waits + 300 : 20000 + waits;
    for (int i = 0; i < frames && !bad && !ended(); i++) {
        if (scene::current() != scene::GAME) {
            frame(scene::current() == scene::CARDPICKER ? "z" : "");
            continue;
        }
        if (down && dungeon_floor >= static_cast<int>(floors.size()) + 2) break;
        std::string key;
        int gx = 0, gy = 0;
        if (variant >= 0 && moves < 10)
            key = variant >> moves & 1 ? find_goal(&gx, &gy) ? step_toward(gx, gy) : "" : "z";
        else if (moves < (variant >= 0 ? 10 : 0) + waits)
            key = "z";
        else
            key = down ? find_goal(&gx, &gy) ? step_toward(gx, gy) : "" : step_to_a_monster();
        // Where no path leads anywhere, a step into the wall: a move all the same.
        if (key.empty()) key = variant >= 0 && moves < 10 ? "^l" : "z";
        moves++;
        frame(key);
    }
    runtrack::finish();
    driver_close();
    const std::string& made = runtrack::last_run().recording;
    std::ifstream in(settings::recordings_dir() + "/" + made, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 4 || lines[3] != std::string("daily ") + argv[3] + (sealed ? " sealed" : "")) bad = 1;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    std::ofstream out(argv[4], std::ios::binary);
    out << text;
    std::system((std::string("rm -rf '") + tmpl + "'").c_str());
    if (bad || made.empty() || text.empty() || !out) {
        std::cerr << "make-daily: the run was not recorded" << std::endl;
        return 1;
    }
    return 0;
}
