// What the board checks of an uploaded recording of a day's run, and the
// replay that finds how the run ended. Used by cota-verify, the worker
// program the server runs once for each upload.
#pragma once
#include <string>
#include "floorlist.h"

namespace verify {

// The start the recording claims to be the run of.
struct expect {
    std::string date;  // YYYY-MM-DD
    std::string name;
    unsigned seed = 0;
    // A sealed day: the seeds of floors 2, 3, ... (the floor's own, then its
    // first clock seed), each of which the recording may hold only as given.
    bool sealed = false;
    floorlist::floors floors;
};

struct result {
    std::string error;  // "" when verified
    std::string outcome;
    int floor = 1, level = 1, moves = 0;
    // A sealed day's run that was cut as its last keys took the ladder: the
    // floor they ask for; 0 none.
    int wants = 0;
};


// Checks the header and seeds of `text` against `want` without replaying it;
// "" when they hold, else why not ("not version 2", "another day", ...).
// On success *game_text is the recording as the game's reader takes it.
std::string check_header(const std::string& text, const expect& want, std::string* game_text);
// The whole check: header, seeds, then the game's own headless replay of
// every move against the recorded checks. Touches no file, no display and
// no network; writes nothing.
result run(const std::string& text, const expect& want);

}  // namespace verify
