/*
 * Complaints collect in one process-wide list, in order of first arrival; a linear search before
 * each append keeps repeats out.
 */
#include "shell/problems.h"

#include <algorithm>
#include <iostream>

namespace problems {

namespace {
std::vector<std::string> kept;
}

void report(const std::string& line) {
    std::cerr << line << std::endl;
    keep(line);
}

void keep(const std::string& line) {
    if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
}

const std::vector<std::string>& all() { return kept; }

void reset() { kept.clear(); }

}  // namespace problems
