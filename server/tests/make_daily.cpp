// Plays a day's run with the scripted player, as a player of that day's
// start would: the start's name, its seeds from the start's seed on, the
// day's line in the recording, all as the game makes them. The board's tests upload what it makes.
//
//     make-daily NAME SEED DATE OUT [FLOORS]
//
// The run walks to the monsters and waits for their blows until it dies.
// With FLOORS ("DUNGEON:CLOCK,..." from floor 2 on, as cota-verify takes
// them) the day is sealed: the run heads down the ladders instead, given
// those floors, and is left once they are used up.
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
    if (argc != 5 && !(argc == 6 && floorlist::parse(argv[5], &floors))) {
        std::cerr << "usage: make-daily NAME SEED DATE OUT [FLOORS]" << std::endl;
        return 2;
    }
    const bool sealed = argc == 6;
    std::string tmpl = driver_open_recorder("cota-daily");
    if (tmpl.empty()) return 1;
    runfacts::play_day(argv[3], static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), sealed);
    runfacts::live_floor = given_floor;
    cheats = {"cota"};
    scene::scenestack.clear();
    titlemenu::reset();
    int bad = start_from_title(argv[1]) ? 0 : 1;
    auto ended = [] { return scene::current() == scene::TITLE || scene::current() == scene::WINSCENE; };
    for (int i = 0; i < 20000 && !bad && !ended(); i++) {
        if (scene::current() != scene::GAME) {
            frame(scene::current() == scene::CARDPICKER ? "z" : "");
            continue;
        }
        if (sealed && dungeon_floor >= static_cast<int>(floors.size()) + 2) break;
        int gx = 0, gy = 0;
        std::string key = !sealed ? step_to_a_monster() : find_goal(&gx, &gy) ? step_toward(gx, gy) : "";
        frame(key.empty() ? "z" : key);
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
