// cota-verify DATE NAME SEED [FLOORS]: reads one recording on standard input
// and prints one line on standard output, "ok OUTCOME FLOOR LEVEL MOVES
// [wants N]" when it is the run of that day's start, else "refused WHY".
// FLOORS, for a sealed day, are the seeds of its floors from the second on
// ("DUNGEON:CLOCK,...", "-" none yet); "wants N" says that the run was cut as its last keys
// took the ladder to floor N. The board server runs it in a process of its
// own, under limits, for every upload.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "runs/recording.h"
#include "sandbox.h"
#include "verify.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: cota-verify DATE NAME SEED [FLOORS] < RECORDING\n");
        return 2;
    }
    verify::expect want;
    want.date = argv[1];
    want.name = argv[2];
    char* end = nullptr;
    unsigned long seed = std::strtoul(argv[3], &end, 10);
    if (!*argv[3] || *end || seed > 0xffffffffUL) {
        std::fprintf(stderr, "cota-verify: bad seed '%s'\n", argv[3]);
        return 2;
    }
    want.seed = static_cast<unsigned>(seed);
    want.sealed = argc == 5;
    if (want.sealed && std::string(argv[4]) != "-" && !floorlist::parse(argv[4], &want.floors)) {
        std::fprintf(stderr, "cota-verify: bad floors '%s'\n", argv[4]);
        return 2;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t got = read(0, buf, sizeof buf);
        if (got < 0) return 1;
        if (got == 0) break;
        text.append(buf, static_cast<size_t>(got));
        if (static_cast<long long>(text.size()) > recording::FILE_LIMIT) {
            std::printf("refused too large\n");
            return 0;
        }
    }
#ifndef COTA_SANITIZED
    // The sanitizers' leak check at the end needs more of the system.
    sandbox::close_off();
#endif
    verify::result r = verify::run(text, want);
    if (!r.error.empty())
        std::printf("refused %s\n", r.error.c_str());
    else
        std::printf("ok %s %d %d %d%s\n", r.outcome.c_str(), r.floor, r.level, r.moves,
                    r.wants ? (" wants " + std::to_string(r.wants)).c_str() : "");
    return 0;
}
