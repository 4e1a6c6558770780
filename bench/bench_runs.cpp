// `cota --runs` over a runs file of one million records (about 95 MB): read
// line by line, keeping only the best and the last ten, then printed. The
// file is written once into a temporary folder; the figure is one reading
// with the file in the page cache. Peak memory of the program itself:
// /usr/bin/time -f %M cota --runs on the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "runs/runlog.h"

namespace {

std::string written;  // the file, once written

std::string million_runs() {
    if (!written.empty()) return written;
    char tmpl[] = "/tmp/cota-bench-runs-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    std::string path = std::string(tmpl) + "/runs.tsv";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "";
    std::fprintf(f, "%s\n", runlog::header().c_str());
    unsigned x = 12345;
    const char* outcomes[] = {"won", "died", "quit"};
    for (int i = 0; i < 1000000; i++) {
        x = x * 1103515245u + 12345u;
        runlog::run r;
        r.date = "2026-12-21T03:50:13Z";
        r.name = "n" + std::to_string(i % 9999999);
        r.seed = static_cast<int>(x % 1000000000u);
        r.outcome = outcomes[(x >> 8) % 3];
        r.floor = 1 + static_cast<int>((x >> 4) % 12);
        r.level = 1 + static_cast<int>((x >> 12) % 9);
        r.xp = static_cast<int>((x >> 3) % 1000);
        r.moves = 1 + static_cast<int>((x >> 16) % 5000);
        r.killer = r.outcome == "died" ? "cakey" : "-";
        r.recording = "20261221-035013-" + r.name + ".rec";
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

// The file goes when the benchmarks are done.
struct remover {
    ~remover() {
        if (written.empty()) return;
        std::remove(written.c_str());
        rmdir(written.substr(0, written.rfind('/')).c_str());
    }
} remove_at_exit;

}  // namespace
