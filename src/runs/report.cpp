/*
 * Turns the state of a run into a plain-text report: labelled rows of facts, the last log
 * messages, and the current floor as the player has seen it. daily_of fills the day, seeds and
 * floors of a facts from a recording, so it has to run before text if those rows are to show that
 * recording's values. text reads the facts without changing them and calls seen_floor for the map.
 * Nothing is kept between calls.
 */
#include "runs/report.h"

#include <sstream>

#include "base/cards.h"
#include "runs/recording.h"
#include "shell/filetext.h"

namespace report {

namespace {

char kind_mark(int type) { return type >= 0 && type <= 9 ? static_cast<char>('0' + type) : '*'; }

// Measures the row it is asked about, so rows may differ in length; y is checked first because
// rows[y] is read right after.
bool on_map(const std::vector<std::string>& rows, int x, int y) {
    return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[y].size());
}

bool in_sight(const rulestate::state& s, int x, int y) {
    return on_map(s.fogofwar, x, y) && s.fogofwar[y][x] == FOG_VISIBLE;
}

std::string or_dash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

// Works on a copy of the map in layers, later ones winning: unexplored cells are blanked, then
// mobs are drawn, then the player, so '@' shows even where a mob shares the cell. A mob needs its
// cell in view now; explored ground out of view keeps its tile but shows no mob.
std::vector<std::string> seen_floor(const rulestate::state& s) {
    std::vector<std::string> cells = s.gmap;
    for (size_t y = 0; y < cells.size(); y++)
        for (size_t x = 0; x < cells[y].size(); x++) {
            bool seen = y < s.fogofwar.size() && x < s.fogofwar[y].size() && s.fogofwar[y][x] != FOG_UNEXPLORED;
            if (!seen) cells[y][x] = ' ';
        }
    for (const mob& m : s.gmobs)
        if (in_sight(s, m.x, m.y) && on_map(cells, m.x, m.y)) cells[m.y][m.x] = kind_mark(m.type);
    if (on_map(cells, s.player.x, s.player.y)) cells[s.player.y][s.player.x] = '@';

    std::vector<std::string> out;
    for (const std::string& row : cells) {
        std::string line;
        for (char c : row) {
            line += c;
            line += ' ';
        }
        // On a row of spaces find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
        // erased; it is still pushed, which keeps the rows below in place.
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(line);
    }
    return out;
}

// A record can carry its entries parsed or as raw lines, so both are read. Without a day the lists
// stay empty, though sealed is still copied.
void daily_of(const recording::record& r, facts* f) {
    f->day = r.daily;
    f->seeds.clear();
    f->floors.clear();
    f->sealed = r.sealed;
    if (r.daily.empty()) return;
    for (const recording::entry& e : r.entries) {
        if (e.kind == 's') f->seeds.push_back(e.seed);
        if (e.kind == 'f')
            f->floors.push_back(std::to_string(e.floor) + " " + std::to_string(e.seed) + " " + std::to_string(e.clock));
    }
    // "s SEED", or "s FRAME SEED" in version 1: the seed is the last word.
    std::istringstream lines(r.lines);
    for (std::string l; std::getline(lines, l);) {
        if (l.compare(0, 2, "f ") == 0) f->floors.push_back(filetext::printable(l.substr(2)));
        if (l.compare(0, 2, "s ") != 0) continue;
        std::string last = l.substr(l.rfind(' ') + 1);
        // stoul throws when it finds no number, so an empty word or one with a non-digit is
        // skipped.
        if (!last.empty() && last.size() <= 10 && last.find_first_not_of("0123456789") == std::string::npos)
            f->seeds.push_back(static_cast<unsigned>(std::stoul(last)));
    }
}

std::string text(const facts& f) {
    const rulestate::state& s = f.rules;
    std::ostringstream out;
    auto row = [&out](const char* label, const std::string& value) {
        std::string l = label;
        // Pads the label so values line up: "name" gets eight spaces. A label over 12 characters
        // would be cut.
        l.resize(12, ' ');
        out << l << value << "\n";
    };
    std::string words;
    // Starts at 1, so the first element of cheats is never listed; with that one alone the row
    // shows "-".
    for (size_t i = 1; i < s.cheats.size(); i++) words += (words.empty() ? "" : " ") + recording::quote(s.cheats[i]);
    std::string cards = std::to_string(s.deck.size());
    // The range check keeps an unknown card number from indexing outside CARDS; it prints as "?"
    // and still counts in the total.
    for (int c : s.deck) cards += std::string(" ") + (c >= 0 && c < CARD_COUNT ? CARDS[c].name : "?");

    out << "cota run report\n";
    row("name", filetext::printable(s.player.name));
    row("seed", std::to_string(s.seed));
    if (!f.day.empty()) {
        std::string seeds;
        for (unsigned n : f.seeds) seeds += (seeds.empty() ? "" : " ") + std::to_string(n);
        row("day", filetext::printable(f.day));
        row("seeds", or_dash(seeds));
        if (f.sealed) {
            std::string floors;
            for (const std::string& x : f.floors) floors += (floors.empty() ? "" : ", ") + x;
            row("floors", or_dash(floors));
        }
    }
    row("words", or_dash(words));
    row("outcome", or_dash(filetext::printable(f.outcome)));
    row("killer", or_dash(f.killer == "-" ? "" : filetext::printable(f.killer)));
    row("floor", std::to_string(s.dungeon_floor));
    row("level", std::to_string(s.player.level));
    row("experience", std::to_string(s.player.xp));
    row("attack", std::to_string(s.player.atk));
    row("defence", std::to_string(s.player.def));
    row("moves", std::to_string(s.movecount));
    row("cards", cards);

    out << "\nlast messages\n";
    // Sizes are unsigned, so subtracting from a log shorter than MESSAGES would wrap to a huge
    // index and print nothing.
    size_t first = s.combat_log.size() > MESSAGES ? s.combat_log.size() - MESSAGES : 0;
    for (size_t i = first; i < s.combat_log.size(); i++)
        out << "  " << filetext::printable(s.combat_log[i].second) << "\n";
    if (s.combat_log.empty()) out << "  (none)\n";

    out << "\nfloor " << s.dungeon_floor << " as seen\n";
    for (const std::string& line : seen_floor(s)) out << line << "\n";
    return out.str();
}

}  // namespace report
