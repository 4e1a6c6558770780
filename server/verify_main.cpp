// cota-verify DATE NAME SEED: reads one recording on standard input and
// prints one line on standard output, "ok OUTCOME FLOOR LEVEL MOVES" when it
// is the run of that day's start, else "refused WHY". The board server runs
// it in a process of its own, under limits, for every upload.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "runs/recording.h"
#include "sandbox.h"
#include "verify.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cota-verify DATE NAME SEED < RECORDING\n");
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
        std::printf("ok %s %d %d %d\n", r.outcome.c_str(), r.floor, r.level, r.moves);
    return 0;
}
