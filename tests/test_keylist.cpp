// The table of keys (base/keylist.h) is the one the game reads: the tokens,
// the commands, `cota --help`, the F1 pages and the page's keys are made
// from it, and the README's, the manual page's and the page's help name its
// keys where they work.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/pagekeys.h"
#include "base/keytable.h"
#include "input/keymap.h"
#include "scenes/keylines.h"
#include "shell/options.h"
#include "support.h"

namespace {

using namespace keytable;
using lines = std::vector<std::string>;

// Walks the table of keys and checks that the places which name a key agree with it: its token or
// command, the help text, the F1 pages, the README, the manual, the web help and the page's
// script. Small helpers first sort the rows: which repeat an earlier token, and which pages
// mention a key in their body or on their foot. Others cut a table or paragraph out of a document.
// Most checks start from the table and look for the key in the text; those on the README and the
// web help also go the other way, so an extra row there fails.
std::vector<const key*> rows() {
    std::vector<const key*> out;
    for (int i = 0; i < COUNT; i++) out.push_back(&KEYS[i]);
    return out;
}

// A file that can't be opened gives an empty string, which then fails the callers' searches and
// not this read.
std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool arrow(const key& k) { return k.sym == SDLK_LEFT || k.sym == SDLK_RIGHT || k.sym == SDLK_UP || k.sym == SDLK_DOWN; }

// Another key's twin (Delete is a Backspace): a token an earlier row gives.
bool twin(const key& k) {
    // Rows come in table order and the search ends at `k` itself, so the first key with a token is
    // no twin and later ones are. The end is found by address: `k` must be the element of KEYS,
    // not a copy.
    for (const key* other : rows()) {
        if (other == &k) return false;
        // The empty token is excluded, or keys without one would count as each other's twins.
        if (k.recorded && *k.token && std::string(other->token) == k.token) return true;
    }
    return false;
}

// The pages where a key has words of its own or works (ALSO), and those
// where it is on the foot.
unsigned body_pages(const key& k) {
    unsigned out = 0;
    for (const page_words& w : k.words)
        if (w.style != ON_FOOT) out |= w.pages;
    return out;
}
// For a key that works on the title and in the dungeon but has words for the dungeon alone, this
// leaves the title.
unsigned foot_pages(const key& k) { return pages(k) & ~body_pages(k); }

TEST(KeyList, EachKeyGivesItsTokenOrItsCommandAndItsHelpLine) {
    // One counter for each command, indexed by its value, so MUTE has to stay the highest.
    int commands[keymap::MUTE + 1] = {};
    for (const key* k : rows()) {
        EXPECT_NE(pages(*k), 0u) << k->name << " works on no page";
        if (!k->recorded) commands[k->command]++;
        if (*k->help) {
            // The name is padded to 15 columns: a three-letter name gets twelve blanks. A name may
            // not be longer than 15, as the subtraction is unsigned.
            const std::string line = "  " + std::string(k->name) + std::string(15 - std::string(k->name).size(), ' ') +
                                     k->help + "\n";
            EXPECT_NE(options::help_text().find(line), std::string::npos) << k->name;
        }
        // The mouse and other rows below 0 have no key code to look up.
        if (k->sym < 0) continue;
        testing::internal::CaptureStdout();
        EXPECT_EQ(keytoken(k->sym), k->recorded ? k->token : "") << k->name;
        testing::internal::GetCapturedStdout();  // the "k" line of a key without a token
        // A key is one or the other: a recorded one gives its token and NONE, any other gives an
        // empty token and its command.
        EXPECT_EQ(keymap::command(k->sym), k->recorded ? keymap::NONE : k->command) << k->name;
    }
    // Exactly one: 0 means that no key gives the command, 2 that two rows do.
    for (int c = keymap::HELP; c <= keymap::MUTE; c++) EXPECT_EQ(commands[c], 1) << "one key for command " << c;
    EXPECT_EQ(keytoken(SDLK_q), "q");
    EXPECT_EQ(keytoken(SDLK_7), "7");
}

// The words of every page, as the help has always shown them.
TEST(KeyList, TheHelpPagesKeepTheirWords) {
    const int columns = 36;
    // Written out and not built from the table, so a changed word, a changed order or a different
    // line break shows up here.
    const std::map<unsigned, lines> bodies = {
        {ON_TITLE,
         {" letters, digits  type your name", " Backspace        delete a letter", " Return           start the game",
          " F2               best runs", " F3               unfinished runs", " F6               today's run"}},
        {ON_GAME,
         {" arrows  walk; bump to fight or to", "         open, light or climb down", " z       wait a turn",
          " s       spell menu", " Tab     message history", " F4      leave this run",
          " click   walk there, or bump beside", " hold the pointer still to look"}},
        {ON_SPELLMENU,
         {" left, right  choose a card", " z            play it", " s, x         close, no turn passes",
          " F4           leave this run", " click a card to play it"}},
        {ON_CASTMENU,
         {" arrows  aim", " z       jump", " x       back to the spell menu", " F4      leave this run",
          " click   aim that way and jump"}},
        {ON_CARDPICKER, {" left, right  choose a card", " z            take it", " click a card to take it"}},
        {ON_WINSCENE, {" Return  back to the title"}},
        {ON_DEATHSUMMARY, {" Return  back to the title"}},
        {ON_NO_SCENE, {}},
        {ON_REPLAY,
         {" Space        pause, play on", " Right, Left  a move on, a move back", " Up, Down     twice, half as fast",
          " Home, End    the first, last move", " digits Return  go to that move", " t            take over: play on"}},
    };
    for (const auto& page : bodies) EXPECT_EQ(keylines::body(page.first, columns), page.second) << page.first;
    // Stand for the answers foot() asks for. With false, Esc quits and F5 offers sound off; with
    // true, Esc asks and F5 offers sound on.
    auto plain = [](int) { return false; };
    auto switched = [](int) { return true; };
    for (unsigned page : {ON_TITLE, ON_GAME, ON_CARDPICKER, ON_DEATHSUMMARY, ON_NO_SCENE}) {
        EXPECT_EQ(keylines::foot(page, plain), (lines{" F1 help  F11 fullscreen  Esc quit", " F5 sound off"}));
        EXPECT_EQ(keylines::foot(page, switched), (lines{" F1 help  F11 fullscreen  Esc asks", " F5 sound on"}));
    }
    // In a replay Esc stops it, even with the switch that makes it ask elsewhere.
    EXPECT_EQ(keylines::foot(ON_REPLAY, switched), (lines{" F1 help  F11 fullscreen  Esc stop", " F5 sound on"}));
    // A narrow page cuts its lines at blanks, the rest under the text.
    EXPECT_EQ(keylines::body(ON_CASTMENU, 20),
              (lines{" arrows  aim", " z       jump", " x       back to the", "         spell menu",
                     " F4      leave this", "         run", " click   aim that", "         way and", "         jump"}));
}

// A table's rows, as "| cell | cell |" lines, from the line after `header`.
std::vector<lines> table_rows(const std::string& text, const std::string& header) {
    std::vector<lines> out;
    size_t at = text.find(header);
    // Without the header the result is empty, which the caller has to tell from a table that has
    // rows.
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(at));
    std::string line;
    // Drops the header itself; the separator follows.
    std::getline(in, line);
    std::getline(in, line);  // |---|
    while (std::getline(in, line) && line.size() > 1 && line[0] == '|') {
        lines cells;
        std::string cell;
        // The leading bar is skipped and the others end a cell, so the last one adds no empty
        // cell. One blank is cut from each side: `| F4 | leave | |` gives "F4", "leave" and "".
        std::istringstream c(line.substr(1));
        while (std::getline(c, cell, '|')) cells.push_back(cell.size() > 1 ? cell.substr(1, cell.size() - 2) : "");
        out.push_back(cells);
    }
    return out;
}

// How the README's table names a key in its first cell.
std::string readme_name(const key& k) {
    if (arrow(k)) return "arrow keys";
    // The letter codes from a to z run without a gap, so a range test is enough.
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return "`" + std::string(k.name) + "`";
    return k.name;
}

bool names(const std::string& cell, const key& k) {
    // The whole cell must match, or F1 would be found in the row of F11. Mouse rows may say more
    // around the name, so there it's enough to contain it.
    return k.sym == MOUSE ? cell.find(k.name) != std::string::npos : cell == readme_name(k);
}

TEST(KeyList, TheReadmesTablesHaveARowForEveryKeyOnTheScreensItWorksOn) {
    const std::string readme = read(source_dir() + "/README.md");
    // In the order of the table's headings, as cell i + 1 is compared with columns[i].
    const unsigned columns[] = {ON_TITLE, ON_GAME, ON_SPELLMENU, ON_CASTMENU, ON_CARDPICKER};
    unsigned shown = 0;
    for (unsigned c : columns) shown |= c;
    std::vector<lines> table = table_rows(readme, "| Key | Title | Dungeon | Spell menu | Aiming a spade | New card |");
    ASSERT_FALSE(table.empty()) << "the README has no table of keys";
    for (const lines& row : table) {
        // The key and five screens. Fatal, because the cells are indexed below.
        ASSERT_EQ(row.size(), 6u) << row[0];
        // Pages are joined over all keys the row stands for: "arrow keys" collects those of four.
        // Twins are passed over because they get no row of their own.
        unsigned works = 0;
        for (const key* k : rows())
            if (!twin(*k) && names(row[0], *k)) works |= pages(*k);
        // Catches a row whose key has left the table or works on none of the five screens.
        EXPECT_NE(works & shown, 0u) << "the README's row " << row[0] << " is no key of the table";
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(!row[i + 1].empty(), (works & columns[i]) != 0) << row[0] << " in column " << i + 1;
    }
    for (const key* k : rows()) {
        // The opposite direction: keys that work solely elsewhere, such as in a replay, need no
        // row here.
        if (twin(*k) || !(pages(*k) & shown)) continue;
        bool found = false;
        for (const lines& row : table) found = found || names(row[0], *k);
        EXPECT_TRUE(found) << "the README's table of keys has no row for " << k->name;
    }
    // The replay's keys, in its own table.
    std::vector<lines> replay = table_rows(readme, "| Key | In a replay in the window |");
    // Both cells are joined, since a key may be named in either one.
    std::string all;
    for (const lines& row : replay) all += row[0] + " | " + row[1] + "\n";
    for (const key* k : rows()) {
        if (k->sym < 0 || !(body_pages(*k) & ON_REPLAY)) continue;
        // Here each arrow must appear under its own name, because the four do different things in
        // a replay.
        EXPECT_NE(all.find(arrow(*k) ? k->name : readme_name(*k)), std::string::npos)
            << "the README's replay table never names " << k->name;
    }
}

// The manual's paragraph under a heading line of its own, up to the next.
std::string paragraph(const std::string& manual, const std::string& heading) {
    // The newline on both sides makes sure the heading is a whole line and not a mention within a
    // sentence.
    size_t at = manual.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    // The 2 stands for those two newlines, so `at` is the start of the line after the heading.
    at += heading.size() + 2;
    // Moves on line by line while a line is empty or starts with a tab; the first one at the left
    // margin ends the paragraph.
    size_t end = at;
    while (end < manual.size() && (manual[end] == '\t' || manual[end] == '\n')) end = manual.find('\n', end) + 1;
    return manual.substr(at, end - at);
}

TEST(KeyList, TheManualNamesEveryKeyWhereItWorks) {
    const std::string manual = read(source_dir() + "/docs/man/cota.6.scd");
    // The victory screen and the death summary share one paragraph, so a key that works on either
    // is looked for there.
    const std::pair<unsigned, const char*> sections[] = {
        {ON_TITLE, "*Title screen*"},     {ON_GAME, "*Dungeon*"},
        {ON_SPELLMENU, "*Spell menu*"},   {ON_CASTMENU, "*Aiming a spade*"},
        {ON_CARDPICKER, "*New card*"},    {ON_WINSCENE | ON_DEATHSUMMARY, "*Victory screen*, *death summary*"},
        {ON_REPLAY, "*--replay* _FILE_"},
    };
    const std::string everywhere = paragraph(manual, "*Everywhere*");
    ASSERT_FALSE(everywhere.empty());
    for (const key* k : rows()) {
        if (k->sym < 0 || twin(*k)) continue;
        // The closing star matters: without it, F1 would be found in *F11*.
        const std::string bold = "*" + std::string(k->name) + "*";
        for (const auto& s : sections) {
            if (!(body_pages(*k) & s.first)) continue;
            const std::string text = paragraph(manual, s.second);
            // A missing heading is reported as such, and not as a key left out of its paragraph.
            ASSERT_FALSE(text.empty()) << s.second;
            bool named = text.find(bold) != std::string::npos || (arrow(*k) && text.find("*arrow keys*") != std::string::npos);
            EXPECT_TRUE(named) << "the manual's " << s.second << " never names " << bold;
        }
        // Keys on the foot are the same from screen to screen, so the manual names them once,
        // under *Everywhere*.
        if (foot_pages(*k) & ON_SCENES) {
            EXPECT_NE(everywhere.find(bold), std::string::npos) << "the manual's *Everywhere* never names " << bold;
        }
    }
}

// The key as the page's help names it.
std::string page_cell(const key& k) {
    if (arrow(k)) return "<tr><td>arrow keys</td>";
    // The cell is left open so that the row may add words after the name.
    if (k.sym < 0) return "<tr><td>" + std::string(k.sym == MOUSE ? "" : k.name);
    return "<tr><td><kbd>" + std::string(k.name) + "</kbd></td>";
}

TEST(KeyList, ThePagesHelpHasARowForEveryKeyAndNoOther) {
    const std::string help = read(source_dir() + "/web/help.html");
    size_t from = help.find("<h2>Keys</h2>"), to = help.find("</table>", from);
    ASSERT_NE(from, std::string::npos);
    // Limited to the table under Keys, so that rows of other tables on the page aren't counted.
    const std::string keys = help.substr(from, to - from);
    int named = 0;
    for (const key* k : rows()) {
        if (twin(*k) || !(pages(*k) & ON_SCENES) || k->sym == MOUSE) continue;
        EXPECT_NE(keys.find(page_cell(*k)), std::string::npos) << "web/help.html has no row " << page_cell(*k);
        // The four arrows share one row, so it is counted once, for the left one.
        named += !arrow(*k) || k->sym == SDLK_LEFT;
    }
    // Every other row is the mouse's: a click and the pointer held still.
    int all = 0;
    for (size_t at = keys.find("<tr><td>"); at != std::string::npos; at = keys.find("<tr><td>", at + 1)) all++;
    // Each key was found above, so an equal count also proves that there are no further rows. The
    // 2 are the mouse's.
    EXPECT_EQ(all, named + 2) << "web/help.html's keys are not the table's";
    for (const char* mouse : {"<tr><td>a click</td>", "<tr><td>the pointer held still</td>"})
        EXPECT_NE(keys.find(mouse), std::string::npos) << mouse;
}

TEST(KeyList, ThePageKeepsTheGamesKeysFromTheBrowser) {
    // The keys the page has always kept from the browser, less its own
    // scroll keys (PageUp, PageDown), which page.js adds.
    EXPECT_EQ(pagekeys::script().substr(pagekeys::script().find("window.cotaGameKeys")),
              "window.cotaGameKeys = ['Backspace', ' ', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', "
              "'End', 'F1', 'F5', 'F11', 'Tab', 'F4', 'F2', 'F3', 'F6'];\n");
    const std::string page = read(source_dir() + "/web/page.js");
    EXPECT_NE(page.find("const GAME_KEYS = new Set([...window.cotaGameKeys, ...SCROLL_KEYS]);"), std::string::npos);
    const std::string index = read(source_dir() + "/web/index.html");
    size_t keys = index.find("<script src=\"keys.js\"></script>");
    ASSERT_NE(keys, std::string::npos);
    // Plain script tags run in the order of the page, so the list has to be set before page.js
    // spreads it into its own set.
    EXPECT_LT(keys, index.find("<script src=\"page.js\"></script>")) << "page.js reads keys.js";
}

}  // namespace
