// The plain-text report of a run, as `cota --report FILE` prints it after
// replaying the recording: the run's figures, its last messages and the
// floor it ended on as the player saw it.
//
//     cota run report
//     name        hero
//     seed        3115
//     day         2026-12-21        (a daily run's two rows: its day and the
//     seeds       1797811200 1797811201   clock's seeds it drew, "-" none)
//     words       power5            (the command-line words, "-" for none)
//     outcome     died
//     killer      scorp             ("-" when nothing struck the last blow)
//     floor       3
//     level       2
//     experience  12
//     attack      2
//     defence     1
//     moves       187
//     cards       3 HEART SPADE CLUB  (the deck in the order gained)
//
//     last messages                  (oldest first, at most 50)
//       hero hits scorp: -2
//
//     floor 3 as seen                (one row per map row)
//     # # # # #
//
// Names, the killer and messages have their control bytes escaped ("\n",
// "\x1b"); the words are written as a recording's args line writes them
// (space, '%' and control bytes as %XX), so each item stays on its line.
#pragma once
#include <string>
#include <vector>
#include "rules/rulestate.h"
#include "runs/recording.h"

namespace report {

constexpr int MESSAGES = 50;

struct facts {
    std::string outcome;  // won, died, quit, or stopped
    std::string killer;   // the kind that struck the last blow; "" or "-" for none
    rulestate::state rules;  // the world as the run left it
    std::string day = "";     // a daily run's; "" for a run of its name alone
    std::vector<unsigned> seeds = {};  // the clock's seeds the daily drew, in order
    // A sealed day's floors as its board gave them: "FLOOR SEED CLOCK" each.
    bool sealed = false;
    std::vector<std::string> floors = {};
};
// The day and the clock's seeds of the recording `r` (its entries, or its
// lines as the replayer keeps them) into *f; nothing for an ordinary run.
void daily_of(const recording::record& r, facts* f);

// The floor as the player saw it, in cota-map's alphabet with its kinds: each
// cell then a blank, line ends trimmed. Unexplored cells are blank,
// remembered ones show their tile; "@" is the player, a monster in sight the
// digit of its kind; monsters out of sight are not shown, as on the screen.
std::vector<std::string> seen_floor(const rulestate::state& s);
// The whole report, every line ending in a newline.
std::string text(const facts& f);

}  // namespace report
