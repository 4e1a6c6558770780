// A whole recorded run replayed headless, as `cota --replay FILE --headless`
// runs it: start-up with SDL's dummy video driver, every frame of the title,
// the name typed and the run (about 550 frames in all) with no waiting and
// nothing drawn, shutdown.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include "../tools/floorcheck.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "loop.h"
#include "mainloop.h"
#include "track/runtrack.h"
#include "scenes/scenes.h"

namespace {

void BM_HeadlessReplay(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);  // the end line too
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_CONFIG_HOME", "/nonexistent/cota-bench", 1);
    std::string file = std::string(COTA_SOURCE_DIR) + "/tests/data/recordings/rests.rec";
    const char* words[] = {"cota", "--replay", file.c_str(), "--headless"};
    for (auto _ : state) {
        scene::scenestack.clear();
        playermob = mob();
        if (run_game(4, const_cast<char**>(words)) != 0 || !runtrack::replay_done()) {
            state.SkipWithError("the replay failed");
            break;
        }
    }
}
BENCHMARK(BM_HeadlessReplay)->Unit(benchmark::kMillisecond);

}  // namespace
