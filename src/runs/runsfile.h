// Adds each ended run to the record of past runs in the data folder.
#pragma once
#include "runs/runlog.h"

namespace runsfile {

// Appends `r` to settings::runs_path(), making the data folder first. 0; 1
// after a warning (datafolder::warn) when it cannot, or without a data folder.
int add(const runlog::run& r);

}  // namespace runsfile
