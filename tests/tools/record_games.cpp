// Plays the committed whole-game recordings again with a scripted player and
// writes them into a folder: an early death, a victory over the boss with
// power5 level5, and a run of chests, card rewards and rests that is quit,
// each as v2-NAME.rec in the version the game writes. (The version-1 files
// beside them were made by an older game and stay as they are.)
// Run by scripts/update-recordings.sh after a deliberate rules change.
//
//     record-games OUT_DIR

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "rules/gamestate.h"
#include "playdriver.h"
#include "track/runtrack.h"
#include "shell/settings.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "rules/world.h"

namespace {

// Whatever is on top that is not the game: take the left card, wait out fades.
bool off_the_map() {
    if (scene::current() == scene::GAME) return false;
    frame(scene::current() == scene::CARDPICKER ? "z" : "");
    return true;
}

bool ended() { return scene::current() == scene::TITLE || scene::current() == scene::WINSCENE; }

// Walks to monsters and waits for their blows.
void play_death() {
    for (int i = 0; i < 20000 && !ended(); i++) {
        if (off_the_map()) continue;
        std::string key = step_to_a_monster();
        frame(key.empty() ? "z" : key);
    }
}

// Heads down to the boss and fights it.
void play_victory() {
    for (int i = 0; i < 40000 && !ended(); i++) {
        if (off_the_map()) continue;
        int gx, gy;
        if (!find_goal(&gx, &gy)) break;
        std::string key = step_toward(gx, gy);
        frame(key.empty() ? "z" : key);
    }
    for (int i = 0; i < 100 && scene::current() != scene::WINSCENE; i++) frame("");
}

// The nearest reachable cell holding `tile`, as a step toward it; "" for none.
std::string step_to_tile(char tile) {
    for (size_t y = 0; y < gmap.size(); y++)
        for (size_t x = 0; x < gmap[y].size(); x++)
            if (gmap[y][x] == tile) {
                std::string key = step_toward(static_cast<int>(x), static_cast<int>(y));
                if (!key.empty()) return key;
            }
    return "";
}

// On each of the first floors: every chest, every brazier lit, one rest at a
// lit one, a card played now and then; then down the ladder. Quit on floor 3
// or where the way down cannot be reached.
void play_rests() {
    int rested_on = 0;
    for (int i = 0; i < 20000 && !ended() && dungeon_floor < 3; i++) {
        if (off_the_map()) continue;
        if (i % 40 == 39 && !cards::hand.empty()) {
            frame("s");
            frame("z");
            if (scene::current() == scene::CASTMENU) frame("z");
            for (int j = 0; j < 3 && scene::current() != scene::GAME; j++) frame("x");
            continue;
        }
        std::string key = step_to_tile('C');
        if (key.empty()) key = step_to_tile('i');
        if (key.empty() && rested_on != dungeon_floor) {
            key = step_to_tile('j');
            bool beside = false;
            for (int d = 0; d < 4; d++) {
                int x = playermob.x + (d == 0) - (d == 1), y = playermob.y + (d == 2) - (d == 3);
                if (y >= 0 && y < static_cast<int>(gmap.size()) && x >= 0 &&
                    x < static_cast<int>(gmap[y].size()) && gmap[y][x] == 'j')
                    beside = true;
            }
            if (beside) rested_on = dungeon_floor;
        }
        if (key.empty()) {
            int gx, gy;
            if (find_goal(&gx, &gy)) key = step_toward(gx, gy);
        }
        if (key.empty()) break;  // a floor whose ladder cannot be reached
        frame(key);
    }
    runtrack::finish();
}

int record(const std::string& out_dir, const std::string& file, const std::string& name,
           std::vector<std::string> words, void (*play)()) {
    cheats = words;
    scene::scenestack.clear();
    playermob = mob();
    titlemenu::reset();
    if (!start_from_title(name)) {
        std::cerr << file << ": the game did not start" << std::endl;
        return 1;
    }
    play();
    const std::string& made = runtrack::last_run().recording;
    if (made.empty() || made == "-") {
        std::cerr << file << ": the run did not end" << std::endl;
        return 1;
    }
    std::ifstream in(settings::recordings_dir() + "/" + made, std::ios::binary);
    std::ofstream out(out_dir + "/" + file, std::ios::binary);
    out << in.rdbuf();
    std::cerr << file << ": " << runtrack::end_line() << std::endl;
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record-games OUT_DIR" << std::endl;
        return 2;
    }
    std::string tmpl = driver_open_recorder("cota-record");
    if (tmpl.empty()) return 1;
    // Made again without a change to the rules, the recordings stay the same.
    runfacts::fixed_clock = 1766289013;
    // Recordings hold the whole command line; these hold only the game's words.
    int bad = record(argv[1], "v2-early-death.rec", "doomed", {"cota"}, play_death) +
              record(argv[1], "v2-victory.rec", "tyrant", {"cota", "power5", "level5"}, play_victory) +
              record(argv[1], "v2-rests.rec", "knight", {"cota", "power5"}, play_rests);
    driver_close();
    std::string cleanup = std::string("rm -rf '") + tmpl + "'";
    if (std::system(cleanup.c_str()) != 0) bad++;
    return bad ? 1 : 0;
}
