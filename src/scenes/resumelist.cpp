/*
 * Shows a snapshot of the unfinished runs: reset reads them once and formats the rows, so step and
 * draw work from memory and never look at the folder again. The runs and their formatted rows are
 * kept side by side, with the pointer indexing the runs. Return only stores the chosen file name;
 * the caller fetches it with take_choice after the scene has closed.
 */
#include "scenes/resumelist.h"

#include <SDL.h>

#include <cstdio>

#include "shell/drawlist.h"
#include "draw/text.h"
#include "rules/gamestate.h"
#include "runs/unfinished.h"
#include "scenes/scenes.h"
#include "shell/game.h"
#include "shell/settings.h"

namespace resumelist {

namespace {
constexpr int ROW_H = 12;
// Twelve runs and the heading make 13 rows; with the note, ten runs, the heading, a blank and the
// note make 13 too.
constexpr size_t SHOWN_MAX = 12;  // the rows the panel holds
std::vector<unfinished::run> runs;
std::vector<std::string> shown;
int at = 0;
std::string chosen;
}  // namespace

void reset() {
    runs = unfinished::list(settings::recordings_dir(), SHOWN_MAX);
    shown.clear();
    at = 0;
    if (runs.empty()) {
        shown.push_back("No unfinished runs.");
    } else {
        bool marked = false;
        for (const unfinished::run& r : runs) marked = marked || r.words;
        // The note under the list takes the room of two runs.
        if (marked && runs.size() > SHOWN_MAX - 2) runs.resize(SHOWN_MAX - 2);
        shown.push_back("NAME     FL LV MOVES LAST PLAYED");
        for (const unfinished::run& r : runs) {
            char buf[80];
            // The date without its year: the list is of recent runs.
            std::string date = r.date.size() > 5 ? r.date.substr(5) : r.date;
            // The mark right after the name, in the blank that follows it, as the best runs have it.
            std::string name = r.name.substr(0, NAME_LENGTH_MAX) + (r.words ? "*" : "");
            // The name column is one wider than the longest name, so a full name still has room
            // for its mark and the columns stay under the heading.
            std::snprintf(buf, sizeof buf, "%-*s%2d %2d %5d %s", NAME_LENGTH_MAX + 1, name.c_str(), r.floor, r.level,
                          r.moves, date.c_str());
            shown.push_back(buf);
        }
        if (marked) shown.insert(shown.end(), {"", "* started with words"});
    }
    scene::add(scene::RESUMELIST);
}

int step(const userinput& in) {
    const std::string& key = in.token;
    int count = static_cast<int>(runs.size());
    if (key == "^u" || key == "^d") {
        // Adding count - 1 steps back without going negative: with 3 runs, Up from 0 gives (0 + 2)
        // % 3 = 2. With no runs the modulo is skipped, as it would divide by zero.
        if (count) at = (at + (key == "^d" ? 1 : count - 1)) % count;
        return 0;
    }
    // Held down, F3 neither opens nor closes the list.
    if (in.repeated || (key.empty() && !in.pressed)) return 0;
    if (key == "^ret" && count) chosen = runs[at].file;
    scene::clear(scene::RESUMELIST);
    return 0;
}

std::vector<std::string> rows() { return shown; }

int pointer() { return at; }

// The swap hands the name over and leaves an empty one, so a choice is delivered once.
std::string take_choice() {
    std::string out;
    out.swap(chosen);
    return out;
}

void draw() {
    drawlist::colour(0, 0, 0, 235);
    SDL_Rect panel = {8, 16, game::width - 16, game::height - 32};
    drawlist::fill(panel);
    const int x = 16;
    constexpr text::colour TITLE = {255, 200, 60}, GREY = {160, 160, 160};
    text::plain(x, 26, "UNFINISHED RUNS", TITLE);
    for (size_t i = 0; i < shown.size(); i++) {
        int y = 46 + ROW_H * static_cast<int>(i);
        // Row 0 is the heading, so run 0 stands in row 1.
        bool under = !runs.empty() && static_cast<int>(i) == at + 1;
        if (under) {
            drawlist::colour(90, 70, 20, 255);
            SDL_Rect bar = {x - 4, y - 2, game::width - 2 * x + 8, ROW_H};
            drawlist::fill(bar);
        }
        text::plain(x, y, shown[i], i == 0 ? GREY : text::WHITE);
    }
    text::plain(x, game::height - 34, runs.empty() ? "any key: back" : "Return: continue  other: back", GREY);
}

void fresh() {
    runs.clear();
    shown.clear();
    at = 0;
    chosen.clear();
}

}  // namespace resumelist
