// The board's page at /: today's runs and yesterday's, each with its
// recording and, when the server serves the browser build, a link that
// replays it there.
#pragma once
#include <string>
#include <vector>
#include "store.h"

namespace page {

// Text made safe inside HTML, attributes included.
std::string escape(const std::string& text);
std::string board(const std::string& today, const std::vector<store::run>& today_runs, const std::string& yesterday,
                  const std::vector<store::run>& yesterday_runs, bool site);

}  // namespace page
