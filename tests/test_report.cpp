// The run report: its figures, its last messages and the floor as seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cards.h"
#include "rules/rulestate.h"
#include "runs/recording.h"
#include "runs/report.h"

namespace {

// A small floor: a room with a chest, a lit brazier and the ladder, a
// corridor, a monster in sight and one in the remembered part.
rulestate::state small_run() {
    // The tests below share this state, and AWholeReport spells out its full text, so a change
    // here changes the expected strings there.
    rulestate::state s;
    s.gmap = {"#######   ",
              "#.C..j#   ",
              "#..%..,,,,",
              "#######  #"};
    // One-letter names keep the fog table aligned with the map: the cell at a given row and column
    // covers the same cell of gmap.
    const char V = FOG_VISIBLE, R = FOG_REMEMBERED, U = FOG_UNEXPLORED;
    s.fogofwar = {{V, V, V, V, R, R, R, U, U, U},
                  {V, V, V, V, R, R, R, U, U, U},
                  {V, V, V, V, R, R, R, R, R, U},
                  {U, U, U, U, R, R, R, U, U, U}};
    s.player.x = 1;
    s.player.y = 2;
    // The tab checks escaping: the report must print it as a backslash and a t, both in the name
    // row and in the message below.
    s.player.name = "bo\tb";
    s.player.level = 2;
    s.player.xp = 12;
    s.player.atk = 2;
    s.player.def = 1;
    // Both stand on mapped cells, but only the one at 3,1 is under visible fog and gets drawn, as
    // 2. The one at 7,2 is under remembered fog, so the report shows the bare corridor cell there.
    mob near, far;
    near.x = 3, near.y = 1, near.type = KIND_SCORP;
    far.x = 7, far.y = 2, far.type = KIND_GHOST;
    s.gmobs = {near, far};
    // The first word is the program's path, which the words row leaves out. The space in the last
    // one is written as %20, so that it still reads as one word.
    s.cheats = {"/usr/games/cota", "power5", "two words"};
    s.seed = 1502;
    s.dungeon_floor = 3;
    s.movecount = 187;
    s.deck = {CARD_HEART, CARD_SPADE, CARD_CLUB};
    s.combat_log = {{0, "opened a chest"}, {1, "scorp hits bo\tb: -3"}};
    return s;
}

TEST(Report, ADailyRunShowsItsDayAndTheClocksSeeds) {
    struct row {
        const char* recording;
        const char* rows;  // after the seed's row; "" none
    };
    // In turn: two seeds in order; a version 1 entry, whose extra leading number is not shown; a
    // daily without seeds, which gets a dash; a run with a seed but no day, which gets no rows at
    // all; and a sealed daily, whose f entry adds a floors row.
    const row rows[] = {
        {"cota-recording 2\nargs cota\nname kal7hd\ndaily 2026-12-21\ncursor 0\nlog 0 0\n"
         "s 1797811200\nk z\ns 1797811201\n",
         "day         2026-12-21\nseeds       1797811200 1797811201\n"},
        {"cota-recording 1\nargs cota\nname kal7hd\ndaily 2026-12-21\ncursor 0\nlog 0 0\ns 0 1797811200\n",
         "day         2026-12-21\nseeds       1797811200\n"},
        {"cota-recording 2\nargs cota\nname abc\ndaily 2026-12-21\ncursor 0\nlog 0 0\nk z\n",
         "day         2026-12-21\nseeds       -\n"},
        {"cota-recording 2\nargs cota\nname hero\ncursor 0\nlog 0 0\ns 1797811200\n", ""},
        {"cota-recording 2\nargs cota\nname abc\ndaily 2026-12-21 sealed\ncursor 0\nlog 0 0\n"
         "s 40\nk ^r\nc 1 1 1 00000000\nk ^r\nf 2 8123 77\ns 77\nc 2 2 1 00000000\n",
         "day         2026-12-21\nseeds       40 77\nfloors      2 8123 77\n"},
    };
    for (const row& r : rows) {
        recording::record rec;
        ASSERT_EQ(recording::parse(r.recording, "r", &rec), 0) << r.recording;
        // Only outcome, killer and state are set here; daily_of fills in the day, seeds and floors
        // from the recording.
        report::facts f{"quit", "-", small_run()};
        report::daily_of(rec, &f);
        // The replayer keeps a recording's entries as their lines: the same.
        report::facts as_lines{"quit", "-", small_run()};
        recording::record lines = rec;
        // With the entries gone, the second daily_of can find the seeds and floors only in the
        // text. Each line is written in the recording's own version, because an s entry differs
        // between versions 1 and 2.
        lines.entries.clear();
        for (const recording::entry& e : rec.entries) lines.lines += recording::line(e, rec.version) + "\n";
        report::daily_of(lines, &as_lines);
        EXPECT_EQ(as_lines.seeds, f.seeds) << r.recording;
        EXPECT_EQ(as_lines.floors, f.floors) << r.recording;
        std::string text = report::text(f);
        // 17 is the length of the searched row with its newline, so the slice runs from the next
        // row up to the words label and is empty for a run that is not a daily.
        size_t after = text.find("seed        1502\n") + 17;
        EXPECT_EQ(text.substr(after, text.find("words") - after), r.rows) << r.recording;
    }
}

TEST(Report, AWholeReport) {
    report::facts f{"died", "scorp", small_run()};
    // No daily_of call was made, so no day or seeds rows appear. In the floor, cells are joined by
    // single spaces, unexplored ones are blank and trailing blanks are cut: the last row starts
    // with eight spaces for its four unexplored cells.
    EXPECT_EQ(report::text(f),
              "cota run report\n"
              "name        bo\\tb\n"
              "seed        1502\n"
              "words       power5 two%20words\n"
              "outcome     died\n"
              "killer      scorp\n"
              "floor       3\n"
              "level       2\n"
              "experience  12\n"
              "attack      2\n"
              "defence     1\n"
              "moves       187\n"
              "cards       3 HEART SPADE CLUB\n"
              "\n"
              "last messages\n"
              "  opened a chest\n"
              "  scorp hits bo\\tb: -3\n"
              "\n"
              "floor 3 as seen\n"
              "# # # # # # #\n"
              "# . C 2 . j #\n"
              "# @ . % . . , , ,\n"
              "        # # #\n");
}

TEST(Report, NothingToNameShowsADash) {
    rulestate::state s = small_run();
    // Only the program's name is left, so there are no words to list.
    s.cheats = {"cota"};
    s.combat_log.clear();
    std::string text = report::text({"quit", "-", s});
    EXPECT_NE(text.find("\nwords       -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nkiller      -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlast messages\n  (none)\n"), std::string::npos) << text;
    EXPECT_NE(report::text({"won", "", s}).find("\nkiller      -\n"), std::string::npos);
}

TEST(Report, OnlyTheLastFiftyMessages) {
    rulestate::state s = small_run();
    s.combat_log.clear();
    for (int i = 0; i < 60; i++) s.combat_log.push_back({i % 2, "line " + std::to_string(i)});
    std::string text = report::text({"died", "cakey", s});
    // Of messages 0 to 59 the last fifty are 10 to 59, so 9 is the newest one dropped. Those kept
    // stay oldest first.
    EXPECT_EQ(text.find("line 9\n"), std::string::npos);
    size_t first = text.find("  line 10\n"), last = text.find("  line 59\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
}

TEST(Report, AFloorNeverSeenIsBlankAndOddCellsAreSafe) {
    rulestate::state s = small_run();
    for (std::string& row : s.fogofwar) row.assign(row.size(), FOG_UNEXPLORED);
    s.player.x = -1;  // off the map: nowhere to mark
    // Past the ten columns of the map, so drawing it must not write outside a row.
    s.gmobs[0].x = 99;
    s.fogofwar.pop_back();  // a fog map shorter than the map hides the rest
    std::vector<std::string> rows = report::seen_floor(s);
    // Still four rows, as many as the map has and not the three left in the fog, each cut down to
    // nothing because all its cells are blank.
    EXPECT_EQ(rows, std::vector<std::string>(4, ""));
}

}  // namespace
