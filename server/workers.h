// The verifying workers: each upload is replayed by cota-verify in a process
// of its own, under limits of CPU time, memory and wall-clock time, at most
// `workers` at once, with a bounded queue of uploads waiting for one.
#pragma once
#include <string>
#include "verify.h"

namespace workers {

struct limits {
    int workers = 1;       // processes at once
    int queue = 8;         // uploads waiting beyond those
    int cpu_seconds = 20;  // each worker's CPU time
    int wall_seconds = 30; // each worker's time, waiting included
    long memory_mb = 512;  // each worker's address space (0: no limit)
};

// The program to run and the limits; before the first check.
void configure(const std::string& program, const limits& l);

enum status { VERIFIED, REFUSED, BUSY, FAILED };
struct answer {
    status is = FAILED;
    verify::result run;  // VERIFIED: how it ended; REFUSED: why (run.error)
    std::string why;     // FAILED: what failed, as said on standard error
};
// Verifies `recording` as the run of `want`: BUSY at once when every worker
// and the queue are taken; FAILED when no worker could be started, or it
// crashed, was killed at a limit or gave no answer (one line on standard
// error then).
answer check(const std::string& recording, const verify::expect& want);

// Uploads being verified and waiting now.
int running();
int waiting();

}  // namespace workers
