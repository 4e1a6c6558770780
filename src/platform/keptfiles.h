// The kept files (runs file, recordings) after a change.
#pragma once

namespace keptfiles {

// Called once a run's line was added to the runs file and its recording
// closed. In the browser the data folder lives in memory and is copied to the
// page's lasting storage from here (it finishes later, on its own); on the
// desktop the files are already on disk and nothing happens.
void written();

}  // namespace keptfiles
