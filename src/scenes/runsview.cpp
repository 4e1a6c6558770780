#include "scenes/runsview.h"

#include <SDL.h>

#include <cstdio>

#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "runs/runlog.h"
#include "shell/settings.h"
#include "scenes/scenes.h"

namespace runsview {

namespace {
constexpr int ROW_H = 12;
std::vector<std::string> shown;
runlog::reading reading;  // while the file is being read
// The daily runs of the week, a second page that F2 turns to; empty when
// there are none, and F2 closes the view as any key does.
std::vector<std::string> days;
int on_days = 0;

// A run's name with its marks, in the blank that follows the name: "*"
// started with words, else "+" a daily run.
std::string marked_name(const runlog::run& r) {
    return r.name.substr(0, NAME_LENGTH_MAX) + (r.words ? "*" : !r.daily.empty() ? "+" : "");
}

void show(const runlog::table& t) {
    shown.clear();
    days.clear();
    const std::vector<runlog::run>& best = t.best;
    bool marked = false, daily = false;
    if (best.empty()) {
        shown.push_back("No runs yet.");
    } else {
        shown.push_back(" # NAME     END  FL LV MOVES");
        for (size_t i = 0; i < best.size(); i++) {
            const runlog::run& r = best[i];
            char buf[64];
            std::snprintf(buf, sizeof buf, "%2d %-*s%-4.4s %2d %2d %5d", static_cast<int>(i + 1), NAME_LENGTH_MAX + 1,
                          marked_name(r).c_str(), r.outcome.c_str(), r.floor, r.level, r.moves);
            shown.push_back(buf);
            marked = marked || r.words;
            daily = daily || (!r.words && !r.daily.empty());
        }
        if (marked || daily) shown.push_back("");
        if (marked) shown.push_back("* started with words");
        if (daily) shown.push_back("+ a daily run");
    }
    if (!t.daily.empty()) {
        days.push_back("DAY   NAME     END  FL LV MOVES");
        for (const runlog::run& r : t.daily) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%-5.5s %-*s%-4.4s %2d %2d %5d", r.daily.substr(5).c_str(),
                          NAME_LENGTH_MAX + 1, (r.name.substr(0, NAME_LENGTH_MAX) + (r.words ? "*" : "")).c_str(),
                          r.outcome.c_str(), r.floor, r.level, r.moves);
            days.push_back(buf);
        }
    }
}

// A slice more of the file; the table once it is all read.
void read_on() {
    if (!reading || runlog::scan_more(*reading, slice_bytes) == 0) return;
    runlog::table t;
    runlog::scan_end(*reading, &t);
    reading.reset();
    show(t);
}
}  // namespace

// Some 85,000 runs, a few dozen milliseconds, so that the window never stops
// for long over a file of a million runs.
long long slice_bytes = 8LL * 1024 * 1024;

void reset() {
    shown = {"Reading..."};
    days.clear();
    on_days = 0;
    reading = runlog::scan_start(settings::runs_path());
    read_on();
    scene::add(scene::RUNSVIEW);
}

int busy() { return reading ? 1 : 0; }

int step(const userinput& in) {
    if (!in.repeated && in.token == "^f2" && !days.empty()) {
        on_days = !on_days;
        return 0;
    }
    // Any key, one without a token of its own (F3, Tab) too, as for the help;
    // never a held key's repeat, or a held F2 would close and reopen it.
    if (!in.repeated && (!in.token.empty() || in.pressed)) {
        scene::clear(scene::RUNSVIEW);
        reading.reset();
        return 0;
    }
    read_on();
    return 0;
}

std::vector<std::string> rows() { return on_days ? days : shown; }

void draw() {
    // Through the draw list like every other picture, or the loop's frame
    // skipping would lose the panel or draw it out of order.
    drawlist::colour(0, 0, 0, 235);
    SDL_Rect panel = {16, 16, game::width - 32, game::height - 32};
    drawlist::fill(panel);
    const int x = 32;
    constexpr text::colour TITLE = {255, 200, 60}, GREY = {160, 160, 160};
    text::plain(x, 26, on_days ? "DAILY RUNS, LAST 7 DAYS" : "BEST RUNS", TITLE);
    const std::vector<std::string>& page = on_days ? days : shown;
    for (size_t i = 0; i < page.size(); i++)
        text::plain(x, 46 + ROW_H * static_cast<int>(i), page[i], i == 0 ? GREY : text::WHITE);
    const char* foot = days.empty() ? "any key: back" : on_days ? "F2: best runs  any key: back"
                                                               : "F2: daily runs  any key: back";
    text::plain(x, game::height - 34, foot, GREY);
}

void fresh() {
    shown.clear();
    days.clear();
    on_days = 0;
    reading.reset();
}

}  // namespace runsview
