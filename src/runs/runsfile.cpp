/*
 * Turns an ended run into one more entry of the runs file, giving up with a warning or silently at
 * the first step that fails.
 */
#include "runs/runsfile.h"

#include "runs/datafolder.h"
#include "shell/settings.h"

namespace runsfile {

int add(const runlog::run& r) {
    std::string path = settings::runs_path();
    if (path.empty()) return 1;  // warned when the run's recording was not made
    if (datafolder::make(settings::data_dir()) != 0) {
        datafolder::warn("cannot add to " + path);
        return 1;
    }
    // Filled by a failing append, so the warning can give its reason.
    std::string why;
    if (runlog::append(path, r, &why) != 0) {
        datafolder::warn("cannot add to " + path, why);
        return 1;
    }
    return 0;
}

}  // namespace runsfile
