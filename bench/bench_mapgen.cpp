// Floor generation speed: whole floors through boxmap::buildmap, picture
// included, written to a stream that drops it.
#include <benchmark/benchmark.h>
#include "../tools/floorcheck.h"
#include "mapgen/boxmap.h"

namespace {

// Normal floors of many seeds (floor 1 never holds the boss).
void BM_buildmap_floor1(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    int seed = -500000;
    for (auto _ : state) benchmark::DoNotOptimize(boxmap::buildmap(seed++, 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_buildmap_floor1);

// A game's mix: floors 1..12 of one seed after another, boss floors included.
void BM_buildmap_floors1to12(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    int seed = 3115, floor = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boxmap::buildmap(seed, floor));
        if (++floor > 12) floor = 1, seed += 101;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_buildmap_floors1to12);

}  // namespace
