// The replay viewer's seeks over a recording of 10,000 moves, played once by
// a scripted player (fights, chests, card offers, three floors) into a
// temporary folder: a seek to a random move, a seek to the move before a
// snapshot (the most replaying a seek does), and reading the whole recording
// ahead once, as the viewer does when the run starts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "../tools/floorcheck.h"
#include "playdriver.h"
#include "replayview.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "rules/world.h"
#include "runs/recording.h"
#include "runs/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/settings.h"
#include "support.h"

namespace {

constexpr int MOVES = 10000;

// A token for whatever is on top: in the dungeon at the nearest monster,
// else down to floor 3, else a random step or a wait.
std::string choose(std::mt19937& random) {
    switch (scene::current()) {
        case scene::GAME: break;
        case scene::CARDPICKER: return "z";
        case scene::SPELLMENU:
        case scene::CASTMENU: return "x";
        default: return "";
    }
    const char* any[] = {"^l", "^r", "^u", "^d", "z"};
    if (random() % 4 == 0) return any[random() % 5];
    int best = 1 << 30;
    const mob* near = nullptr;
    for (const mob& m : gmobs) {
        int d = std::abs(m.x - playermob.x) + std::abs(m.y - playermob.y);
        if (d < best && d < 12) {
            best = d;
            near = &m;
        }
    }
    std::string key = near ? step_toward(near->x, near->y) : "";
    int gx, gy;
    if (key.empty() && dungeon_floor < 3 && find_goal(&gx, &gy)) key = step_toward(gx, gy);
    return key.empty() ? any[random() % 5] : key;
}

// The recording of a run of MOVES moves, or "" when no name lasted so long.
std::string long_recording() {
    static std::string made;
    if (!made.empty()) return made;
    char tmpl[] = "/tmp/cota-bench-viewer-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    setenv("XDG_DATA_HOME", tmpl, 1);
    for (const char* name : {"rogue", "knight", "bob", "ashen", "mira"}) {
        reset_game_state();
        runtrack::enabled = 1;
        runfacts::fixed_clock = 1000;
        cheats = {"cota", "power5"};
        titlemenu::reset();
        if (!start_from_title(name)) continue;
        std::mt19937 random(7);
        for (int i = 0; i < 40 * MOVES && movecount < MOVES && scene::current() != scene::TITLE; i++)
            frame(choose(random));
        int lasted = movecount;
        runtrack::finish();
        std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
        runtrack::enabled = 0;
        if (lasted >= MOVES) return made = file;
    }
    return "";
}

// The viewer over the long recording, settled at move 0 with the recording
// read ahead; false when it could not be made.
bool view() {
    static recording::record r;
    std::string file = long_recording();
    if (file.empty() || (r.entries.empty() && recording::load(file, &r) != 0)) return false;
    reset_game_state();
    runtrack::start_replay(r, file);
    titlemenu::reset();
    replayview::open(1);
    for (int i = 0; i < 400 && replayview::settled() != 0; i++) frame_with(userinput(""), 0);
    return replayview::total() >= MOVES;
}

void BM_SeekToAnyMove(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    if (!view()) {
        state.SkipWithError("no recording of 10,000 moves");
        return;
    }
    std::mt19937 random(1);
    for (auto _ : state) benchmark::DoNotOptimize(replayview::seek(static_cast<int>(random() % (MOVES + 1))));
}
BENCHMARK(BM_SeekToAnyMove)->Unit(benchmark::kMillisecond);

void BM_SeekToTheMoveBeforeASnapshot(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    if (!view()) {
        state.SkipWithError("no recording of 10,000 moves");
        return;
    }
    std::mt19937 random(2);
    const int gaps = MOVES / replayview::SNAPSHOT_MOVES;
    for (auto _ : state) {
        int target = static_cast<int>(random() % gaps) * replayview::SNAPSHOT_MOVES + replayview::SNAPSHOT_MOVES - 1;
        benchmark::DoNotOptimize(replayview::seek(target));
    }
}
BENCHMARK(BM_SeekToTheMoveBeforeASnapshot)->Unit(benchmark::kMillisecond);

// From the start of the replay to its first move with the recording read
// ahead: the fade-in, then every move once.
void BM_OpenAndReadAhead(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    for (auto _ : state)
        if (!view()) {
            state.SkipWithError("no recording of 10,000 moves");
            return;
        }
}
BENCHMARK(BM_OpenAndReadAhead)->Unit(benchmark::kMillisecond);

}  // namespace
