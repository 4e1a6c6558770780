// The rules' state after each move of a replay: its hash (every move), a
// snapshot taken (every few dozen moves) and put back (every seek), on a
// first floor some forty moves into a game.
#include <benchmark/benchmark.h>
#include <string>
#include "../tools/floorcheck.h"
#include "loop.h"
#include "rules/gamestate.h"
#include "rules/rulestate.h"
#include "rules/runfacts.h"
#include "track/snapshot.h"
#include "scenes/scenes.h"

namespace {

void play_a_while() {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    scene::scenestack.clear();
    cheats = {"cota"};
    playermob = mob();
    playermob.name = "hero";
    runfacts::fixed_clock = 1;
    start_game();
    const char* keys[] = {"", "^r", "^d", "z", "^l", "^u", "^r", "^r"};
    for (int i = 0; i < 120; i++) step_scene(keys[i % 8]);
}

void BM_StateHash(benchmark::State& state) {
    play_a_while();
    for (auto _ : state) benchmark::DoNotOptimize(rulestate::hash());
}
BENCHMARK(BM_StateHash);

void BM_SnapshotTake(benchmark::State& state) {
    play_a_while();
    for (auto _ : state) {
        snapshot::state s = snapshot::take();
        benchmark::DoNotOptimize(s.rules.gmap.data());
    }
}
BENCHMARK(BM_SnapshotTake);

void BM_SnapshotRestore(benchmark::State& state) {
    play_a_while();
    const snapshot::state s = snapshot::take();
    for (auto _ : state) snapshot::restore(s);
}
BENCHMARK(BM_SnapshotRestore);

}  // namespace
