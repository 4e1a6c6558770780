// The replay viewer's seeks over a recording of 10,000 moves, played once by
// a scripted player (fights, chests, card offers, three floors) into a
// temporary folder: a seek to a random move, a seek to the move before a
// snapshot (the most replaying a seek does), and reading the whole recording
// ahead once, as the viewer does when the run starts; and over one of
// 100,000 moves, the read-ahead, a headless replay and a resume's catching up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "../tools/floorcheck.h"
#include "mainloop.h"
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
constexpr int LONG_MOVES = 100000;

// A token for whatever is on top: in the dungeon at the nearest monster,
// else down to floor 3, else a random step or a wait; on floor 3 with no
// monster near, mostly walks to random squares and waits, so that a long
// run lasts.
std::string choose(std::mt19937& random, int* goal_x, int* goal_y) {
    switch (scene::current()) {
        case scene::GAME: break;
        case scene::CARDPICKER: return "z";
        case scene::SPELLMENU:
        case scene::CASTMENU: return "x";
        default: return "";
    }
    const char* any[] = {"^l", "^r", "^u", "^d", "z"};
    if (random() % 4 == 0 && dungeon_floor < 3) return any[random() % 5];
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
    if (key.empty() && dungeon_floor >= 3 && !gmap.empty()) {
        // A step that made no move (into a chest opened already) takes
        // another goal.
        static int moves_before = -1;
        if (movecount == moves_before) *goal_x = *goal_y = 0;
        moves_before = movecount;
        if (random() % 2 == 0) return "z";
        for (int tries = 0; tries < 20 && key.empty(); tries++) {
            key = step_toward(*goal_x, *goal_y);
            if (key.empty()) {
                *goal_y = static_cast<int>(random() % gmap.size());
                *goal_x = static_cast<int>(random() % gmap[0].size());
            }
        }
        if (key.empty()) return "z";
    }
    return key.empty() ? any[random() % 5] : key;
}

// The recording of a run of `moves` moves, or "" when no name lasted so
// long. With COTA_LONG_RECORDING set, a copy of it is left at that path
// (for the figures script).
std::string long_recording(int moves = MOVES) {
    static std::map<int, std::string> made;
    if (!made[moves].empty()) return made[moves];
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
        int goal_x = 0, goal_y = 0;
        for (int i = 0; i < 40 * moves && movecount < moves && scene::current() != scene::TITLE; i++)
            frame_with(userinput(choose(random, &goal_x, &goal_y)), 0);
        int lasted = movecount;
        runtrack::finish();
        std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
        runtrack::enabled = 0;
        if (lasted < moves) continue;
        const char* keep = std::getenv("COTA_LONG_RECORDING");
        if (keep && *keep && moves > MOVES) std::system(("cp '" + file + "' '" + keep + "'").c_str());
        return made[moves] = file;
    }
    return "";
}

// The viewer over the long recording, settled at move 0 with the recording
// read ahead; false when it could not be made.
bool view(int moves = MOVES) {
    static std::map<int, recording::record> loaded;
    recording::record& r = loaded[moves];
    std::string file = long_recording(moves);
    // As `cota --replay` reads it.
    if (file.empty() || (r.lines.empty() && recording::load_lines(file, &r) != 0)) return false;
    reset_game_state();
    runtrack::start_replay(r, file);
    titlemenu::reset();
    replayview::open(1);
    for (int i = 0; i < 400 && replayview::settled() != 0; i++) frame_with(userinput(""), 0);
    return replayview::total() >= moves;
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
    view();  // the recording made and loaded before the clock starts
    for (auto _ : state)
        if (!view()) {
            state.SkipWithError("no recording of 10,000 moves");
            return;
        }
}
BENCHMARK(BM_OpenAndReadAhead)->Unit(benchmark::kMillisecond);

// The same over a run of 100,000 moves.
void BM_OpenAndReadAhead100000(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    view(LONG_MOVES);
    for (auto _ : state)
        if (!view(LONG_MOVES)) {
            state.SkipWithError("no recording of 100,000 moves");
            return;
        }
    state.SetItemsProcessed(state.iterations() * LONG_MOVES);
}
BENCHMARK(BM_OpenAndReadAhead100000)->Unit(benchmark::kMillisecond);

// `cota --replay FILE --headless` over the run of 100,000 moves, start-up
// and the loading of the file included; items are moves.
void BM_HeadlessReplay100000(benchmark::State& state) {
    std::string file;
    {
        floorcheck::nullbuf sink;
        floorcheck::coutto quiet(&sink);
        file = long_recording(LONG_MOVES);
    }
    if (file.empty()) {
        state.SkipWithError("no recording of 100,000 moves");
        return;
    }
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_CONFIG_HOME", "/nonexistent/cota-bench", 1);
    const char* words[] = {"cota", "--replay", file.c_str(), "--headless"};
    for (auto _ : state) {
        reset_game_state();
        if (run_game(4, const_cast<char**>(words)) != 0 || !runtrack::replay_done()) {
            state.SkipWithError("the replay failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LONG_MOVES);
}
BENCHMARK(BM_HeadlessReplay100000)->Unit(benchmark::kMillisecond);

// `cota --resume FILE` over the same run: its recording replayed without
// drawing up to where it was left, until play would go on live.
void BM_ResumeCatchUp100000(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    std::string file = long_recording(LONG_MOVES);
    recording::record r;
    if (file.empty() || recording::load(file, &r) != 0) {
        state.SkipWithError("no recording of 100,000 moves");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        reset_game_state();
        titlemenu::reset();
        recording::record copy = r;
        state.ResumeTiming();
        runtrack::start_resume(std::move(copy), file);
        if (catch_up(file) != 0 || runtrack::resume_state() != 2) {
            state.SkipWithError("the run was not caught up with");
            break;
        }
    }
    runtrack::reset();
    state.SetItemsProcessed(state.iterations() * LONG_MOVES);
}
BENCHMARK(BM_ResumeCatchUp100000)->Unit(benchmark::kMillisecond);

}  // namespace
