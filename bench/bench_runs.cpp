// `cota --runs` over a runs file of one million records (about 95 MB): read
// in large blocks, keeping only the best and the last ten, then printed;
// and F2 over it, read over several frames. The file is written once into
// a temporary folder; the figure is one reading with the file in the page
// cache. Peak memory of the program itself:
// /usr/bin/time -f %M cota --runs on the same file.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/userinput.h"
#include "runs/runlog.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"

namespace {

std::string written;  // the file, once written

// Records of an older week than any this benchmark runs in: a run of this
// week has its recording opened for its day, a handful in a real file.
std::string million_runs() {
    if (!written.empty()) return written;
    char tmpl[] = "/tmp/cota-bench-runs-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    // Where the game looks for it, for F2.
    std::string path = std::string(tmpl) + "/cota/runs.tsv";
    mkdir((std::string(tmpl) + "/cota").c_str(), 0755);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "";
    std::fprintf(f, "%s\n", runlog::header().c_str());
    unsigned x = 12345;
    const char* outcomes[] = {"won", "died", "quit"};
    for (int i = 0; i < 1000000; i++) {
        x = x * 1103515245u + 12345u;
        runlog::run r;
        r.date = "2025-03-14T03:50:13Z";
        r.name = "n" + std::to_string(i % 9999999);
        r.seed = static_cast<int>(x % 1000000000u);
        r.outcome = outcomes[(x >> 8) % 3];
        r.floor = 1 + static_cast<int>((x >> 4) % 12);
        r.level = 1 + static_cast<int>((x >> 12) % 9);
        r.xp = static_cast<int>((x >> 3) % 1000);
        r.moves = 1 + static_cast<int>((x >> 16) % 5000);
        r.killer = r.outcome == "died" ? "cakey" : "-";
        r.recording = "20250314-035013-" + r.name + ".rec";
        std::fprintf(f, "%s\n", runlog::format(r).c_str());
    }
    std::fclose(f);
    written = path;
    return path;
}

void BM_RunsOfAMillion(benchmark::State& state) {
    std::string path = million_runs();
    if (path.empty()) {
        state.SkipWithError("cannot write the runs file");
        return;
    }
    for (auto _ : state) {
        std::ostringstream out;
        if (runlog::print_runs(out, path) != 0 || out.str().size() < 100) {
            state.SkipWithError("the runs were not printed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_RunsOfAMillion)->Unit(benchmark::kMillisecond);

// F2 over the same file: the frames it takes, and the longest time the
// window waits for one of them (the counter longest_frame_ms).
void BM_BestRunsOverFrames(benchmark::State& state) {
    std::string path = million_runs();
    if (path.empty()) {
        state.SkipWithError("cannot write the runs file");
        return;
    }
    std::string data = path.substr(0, path.rfind("/cota/"));
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    double longest = 0;
    long frames = 0;
    for (auto _ : state) {
        scene::scenestack = {scene::TITLE};
        auto begin = std::chrono::steady_clock::now();
        runsview::reset();
        for (;;) {
            auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - begin).count());
            frames++;
            if (!runsview::busy()) break;
            begin = std::chrono::steady_clock::now();
            runsview::step(userinput());
        }
        if (runsview::rows().size() < 11) {
            state.SkipWithError("the best runs were not shown");
            break;
        }
    }
    scene::scenestack.clear();
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BestRunsOverFrames)->Unit(benchmark::kMillisecond);

// The file goes when the benchmarks are done.
struct remover {
    ~remover() {
        if (written.empty()) return;
        std::remove(written.c_str());
        std::string folder = written.substr(0, written.rfind('/'));
        rmdir(folder.c_str());
        rmdir(folder.substr(0, folder.rfind('/')).c_str());
    }
} remove_at_exit;

}  // namespace
