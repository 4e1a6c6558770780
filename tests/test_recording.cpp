// Recordings: the committed whole games replayed by the real program, a run
// recorded and replayed in one process, cut and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "input/keymap.h"
#include "input/mouse_internal.h"
#include "rules/gamestate.h"
#include "playdriver.h"
#include "runs/recording.h"
#include "runs/runtrack.h"
#include "shell/settings.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "support.h"
#include "rules/world.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string recordings() { return source_dir() + "/tests/data/recordings"; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string temp_dir() {
    char tmpl[] = "/tmp/cota-recording-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What a replay has to get right: everything the rules keep about a run.
std::string state() {
    std::ostringstream s;
    const mob& p = playermob;
    s << "floor " << dungeon_floor << " moves " << movecount << " at " << p.x << "," << p.y << " hp " << p.hp
      << "/" << p.maxhp << " lv " << p.level << " xp " << p.xp << " atk " << p.atk << " def " << p.def
      << "\ndeck";
    for (int c : cards::deck) s << " " << c;
    s << "\npile";
    for (int c : cards::playdeck) s << " " << c;
    s << "\nmonsters " << gmobs.size() << "\n";
    for (const logentry& l : combat_log) s << l.first << " " << l.second << "\n";
    return s.str();
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        runtrack::reset();
        runtrack::end_line_to(&ends);
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        runtrack::reset();
        runtrack::enabled = 0;
        runtrack::end_line_to(nullptr);
        cheats = {"cota"};
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
        run_command("rm -rf '" + dir + "'");
    }

    // A fresh program's title, the recording replayed through the steps;
    // false when it does not finish.
    bool replay(const recording::record& r, int limit = 200000) {
        reset_game_state();
        runtrack::end_line_to(&ends);
        runtrack::start_replay(r);
        titlemenu::reset();
        for (int i = 0; i < limit && !runtrack::replay_done(); i++) frame("");
        return limit == 0 || runtrack::replay_done();
    }

    std::string dir;
    std::ostringstream ends;
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet{&sink};
};

TEST_F(Recording, CommittedGamesEndAsExpected) {
    std::ifstream list(recordings() + "/expected.tsv");
    ASSERT_TRUE(list) << "no expected.tsv";
    std::string line;
    int games = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string file = recordings() + "/" + line.substr(0, tab);
        int status = -1;
        std::string out = run_command(bin_dir() + "/cota --replay '" + file + "' --headless", &status);
        EXPECT_EQ(status, 0) << file;
        EXPECT_EQ(out, line.substr(tab + 1) + "\n") << file;
        games++;
    }
    EXPECT_EQ(games, 3);
}

TEST_F(Recording, TheRestsGameHasChestsCardsAndRests) {
    recording::record r;
    ASSERT_EQ(recording::load(recordings() + "/rests.rec", &r), 0);
    ASSERT_TRUE(replay(r, 0));
    int chests = 0, cards = 0, rests = 0;
    // The log keeps only its last lines: count them as they come.
    for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) {
        size_t before = combat_log.size();
        frame("");
        for (size_t j = before < combat_log.size() ? before : 0; j < combat_log.size(); j++) {
            const std::string& t = combat_log[j].second;
            chests += t == "opened a chest";
            cards += t.rfind("got a new card", 0) == 0;
            rests += t == "brazier: reset level";
        }
    }
    EXPECT_GT(chests, 0);
    EXPECT_GT(cards, 0);
    EXPECT_GT(rests, 0);
}

TEST_F(Recording, ARunWithRandomTokensReplaysToTheSameState) {
    for (unsigned trial = 1; trial <= 3; trial++) {
        reset_game_state();
        runtrack::enabled = 1;
        cheats = {"cota", "power5"};
        // What a new game inherits from an earlier one must come back on replay.
        cards::cursorpos = 2;
        log_colour = 1;
        log_colour_move = 77;
        titlemenu::reset();
        ASSERT_TRUE(start_from_title("rnd" + std::to_string(trial)));
        std::mt19937 random(trial);
        const char* tokens[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "", "", "a"};
        for (int i = 0; i < 3000 && scene::current() != scene::TITLE && scene::current() != scene::WINSCENE; i++) {
            if (i % 700 == 350) {
                // An overlay that only shows something: what it is handed,
                // the key that closes it too, is none of the run's.
                scene::add(scene::RUNSVIEW);
                for (int j = 0; j < 10; j++) frame("");
                frame("z");
                ASSERT_NE(scene::current(), scene::RUNSVIEW);
            }
            frame(tokens[random() % 10]);
        }
        runtrack::finish();
        std::string played = state();
        std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
        runtrack::enabled = 0;
        recording::record r;
        ASSERT_EQ(recording::load(file, &r), 0) << file;
        ASSERT_TRUE(replay(r));
        EXPECT_EQ(state(), played) << "trial " << trial;
        EXPECT_NE(runtrack::end_line().substr(0, 7), "stopped") << runtrack::end_line();
    }
}

TEST_F(Recording, ATravelByMouseAndALeaveReplayToTheSameState) {
    reset_game_state();
    runtrack::enabled = 1;
    cheats = {"cota"};
    titlemenu::reset();
    ASSERT_TRUE(start_from_title("rogue"));
    // The seen floor cell furthest away on foot, clicked.
    int best = 0, tx = -1, ty = -1;
    for (int y = 0; y < static_cast<int>(gmap.size()); y++)
        for (int x = 0; x < static_cast<int>(gmap[y].size()); x++) {
            int d = std::abs(x - playermob.x) + std::abs(y - playermob.y);
            if (fogofwar[y][x] != FOG_UNEXPLORED && tile_walkable(gmap[y][x]) && d > best &&
                !mouse::step_to(x, y).empty())
                best = d, tx = x, ty = y;
        }
    ASSERT_GE(best, 3);
    userinput in;
    in.clicked = in.pressed = 1;
    in.click_x = (tx - display::camera.x) * 12 + 6;
    in.click_y = (ty - display::camera.y) * 12 + 6;
    frame_with(in, 0);
    for (int i = 0; i < 2000 && mouse::travelling(); i++) frame("");
    ASSERT_GE(movecount, 3);
    userinput f4;
    f4.command = keymap::LEAVE;
    f4.pressed = 1;
    frame_with(f4, 0);
    frame("z");
    ASSERT_EQ(scene::scenestack, (std::vector<int>{scene::TITLE, scene::FADEBLACK}));
    std::string played = state();
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    runtrack::enabled = 0;
    recording::record r;
    ASSERT_EQ(recording::load(file, &r), 0) << file;
    // Arrows only, one a move, and the end a quit.
    int arrows = 0;
    for (const recording::entry& e : r.entries)
        if (e.kind == 'k') arrows += e.token == "^l" || e.token == "^r" || e.token == "^u" || e.token == "^d";
    EXPECT_EQ(arrows, movecount);
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries.back().kind, 'e');
    EXPECT_EQ(r.entries.back().token, "quit");
    ASSERT_TRUE(replay(r));
    EXPECT_EQ(state(), played);
    EXPECT_EQ(runtrack::end_line(), "quit floor 1 level 1 moves " + std::to_string(arrows));
}

TEST_F(Recording, ACutRecordingReplaysUpToTheCut) {
    std::string text = read_file(recordings() + "/rests.rec");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l + "\n");
    ASSERT_GT(lines.size(), 20u);
    // The state after every frame of the whole run.
    recording::record whole;
    ASSERT_EQ(recording::parse(text, "rests.rec", &whole), 0);
    ASSERT_TRUE(replay(whole, 0));
    std::vector<std::string> after;
    for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) {
        frame("");
        int f = runtrack::run_frame();
        if (f >= 0) {
            after.resize(f + 1);
            after[f] = state();
        }
    }
    for (size_t cut = 5; cut < lines.size(); cut++) {  // past the five header lines
        std::string part;
        for (size_t i = 0; i < cut; i++) part += lines[i];
        part += lines[cut].substr(0, lines[cut].size() / 2);  // a line half written
        recording::record r;
        ASSERT_EQ(recording::parse(part, "cut", &r), 0) << "cut at line " << cut;
        ASSERT_TRUE(replay(r)) << "cut at line " << cut;
        size_t last = r.entries.empty() ? 0 : r.entries.back().frame;
        ASSERT_LT(last, after.size());
        EXPECT_EQ(state(), after[last]) << "cut at line " << cut;
    }
}

TEST(RecordingFile, DamagedLinesAndVersions) {
    const std::string head = "cota-recording 1\nargs cota power5\nname hero\ncursor 0\nlog 1 12\n";
    struct row {
        std::string text;
        std::string err;  // empty: the file is good
    };
    const row rows[] = {
        {head + "s 0 17\nk 3 ^r\nk 4 z\nend 4 died\n", ""},
        {head + "k 3 ^r\nk 4 z", ""},  // cut in its last line
        {"", "F: empty recording\n"},
        {"cota-recording 2\n" + head.substr(17), "F:1: unknown recording version '2'\n"},
        {"cota recording 1\n", "F:1: expected 'cota-recording', found: cota recording 1\n"},
        {"\x7f" "ELF\x02\x01\n", "F:1: expected 'cota-recording', found: \\x7fELF\\x02\\x01\n"},
        {head.substr(0, 34), "F:2: no 'name' line\n"},
        {head + "k 3 ^r\nk 3 z\n", "F:7: two key tokens on frame 3\n"},
        {head + "k 5 ^r\nk 3 z\n", "F:7: frame 3 comes before an earlier one\n"},
        {head + "k 3 ^R\n", "F:6: bad key token '^R'\n"},
        {head + "k x z\n", "F:6: bad frame 'x'\n"},
        {head + "s 0 -4\n", "F:6: bad seed '-4'\n"},
        {head + "q 1 z\n", "F:6: not an entry: q 1 z\n"},
        {head + "k 1 z extra\n", "F:6: not an entry: k 1 z extra\n"},
        {head + "end 3 lost\n", "F:6: unknown outcome 'lost'\n"},
        {head + "end 3 died\nk 4 z\n", "F:7: a line after the end of the run\n"},
        {"cota-recording 1\nargs cota\nname Hero!\ncursor 0\n", "F:3: bad name 'Hero!'\n"},
        {"cota-recording 1\nargs cota\nname hero\ncursor 7\n", "F:4: bad cursor '7'\n"},
        {"cota-recording 1\nargs a%2\nname hero\ncursor 0\n", "F:2: bad word 'a%2'\n"},
        {"cota-recording 1\nargs cota\nname hero\ncursor 0\n", "F:4: no 'log' line\n"},
        {"cota-recording 1\nargs cota\nname hero\ncursor 0\nlog 2 5\n", "F:5: bad log '2 5'\n"},
        {"cota-recording 1\nargs cota\nname hero\ncursor 0\nlog 1\n", "F:5: bad log '1'\n"},
        // What no run reaches, or only after hours of replay.
        {head + "s 0 17\nk 0 z\n", "F:7: a key token on frame 0, before the run's first frame\n"},
        {head + "k 10000000 z\nk 10000001 z\n", "F:7: frame 10000001 is past 10000000, the last a recording may hold\n"},
        {head + "end 2147483647 quit\n", "F:6: frame 2147483647 is past 10000000, the last a recording may hold\n"},
        {"cota-recording 1\nargs cota\nname hero\ncursor 0\nlog 1 10000001\n", "F:5: bad log '1 10000001'\n"},
        {head + "k 1 z\n" + std::string(20000, 'k') + "\n", "F:7: a line longer than 16 kB\n"},
        {head + "k 1 z\n\n", "F:7: not an entry: \n"},
    };
    for (const row& r : rows) {
        recording::record rec;
        rec.name = "left over";
        CaptureStderr();
        int status = recording::parse(r.text, "F", &rec);
        EXPECT_EQ(GetCapturedStderr(), r.err) << r.text;
        EXPECT_EQ(status, r.err.empty() ? 0 : 2) << r.text;
        if (!r.err.empty()) {
            EXPECT_TRUE(rec.name.empty() && rec.entries.empty()) << "half-read: " << r.text;
        }
    }
}

TEST(RecordingFile, WordsWithSpacesComeBack) {
    recording::record r;
    r.args = {"/opt/my games/cota", "100%", "power5"};
    r.name = "ab12";
    r.cursor = 1;
    r.log_colour = 1;
    r.log_move = 4321;
    recording::record back;
    ASSERT_EQ(recording::parse(recording::header(r), "F", &back), 0);
    EXPECT_EQ(back.args, r.args);
    EXPECT_EQ(back.name, "ab12");
    EXPECT_EQ(back.cursor, 1);
    EXPECT_EQ(back.log_colour, 1);
    EXPECT_EQ(back.log_move, 4321);
}

TEST(RecordingFile, TheProgramRefusesABadFileBeforeDrawing) {
    std::string dir = temp_dir();
    const std::string head = "cota-recording 1\nargs cota\nname hero\ncursor 0\nlog 0 0\n";
    write_file(dir + "/v9.rec", "cota-recording 9\n");
    write_file(dir + "/bad.rec", head + "k 1 z\nk 1 z\n");
    struct row {
        std::string file, err;
    } rows[] = {
        {dir + "/v9.rec", dir + "/v9.rec:1: unknown recording version '9'\n"},
        {dir + "/bad.rec", dir + "/bad.rec:7: two key tokens on frame 1\n"},
        {dir + "/none.rec", dir + "/none.rec: No such file or directory\n"},
    };
    for (const row& r : rows) {
        for (const char* extra : {"", " --headless"}) {
            int status = 0;
            std::string out =
                run_command(bin_dir() + "/cota --replay '" + r.file + "'" + extra + " 2>" + dir + "/err", &status);
            EXPECT_EQ(status, 2) << r.file;
            EXPECT_EQ(out, "") << "started anyway: " << r.file;
            EXPECT_EQ(read_file(dir + "/err"), r.err);
        }
    }
    run_command("rm -rf '" + dir + "'");
}

}  // namespace
