// Floor generation speed: whole floors through boxmap::buildmap, picture
// included, written to a stream that drops it; and the walk of whole
// dungeons that picks today's run.
#include <benchmark/benchmark.h>
#include "../tools/floorcheck.h"
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "runs/daily.h"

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

// One dungeon walked from floor 1 until a floor is sealed or the Ash Tyrant
// is reached, over the names of many days' first candidates.
void BM_sealed_floor(benchmark::State& state) {
    long day = daily::day_number("2026-01-01");
    for (auto _ : state) {
        std::string name = daily::candidate_of(daily::date_of(static_cast<time_t>(day++) * 86400), 0);
        benchmark::DoNotOptimize(walk::sealed_floor(boxmap::name_seed(name, nullptr)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sealed_floor);

// A day's name as the game picks it at the start of today's run, day after
// day: the candidates tried until one can be walked to the end.
void BM_daily_name_of(benchmark::State& state) {
    long day = daily::day_number("2026-01-01");
    for (auto _ : state) benchmark::DoNotOptimize(daily::name_of(daily::date_of(static_cast<time_t>(day++) * 86400)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_daily_name_of);

}  // namespace
