// The death summary and the best runs over the title: what they show, how
// they are drawn, and how a player leaves them.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "rules/action_internal.h"
#include "input/keymap.h"
#include "mainloop_internal.h"
#include "render_fixture.h"
#include "runs/runlog.h"
#include "track/runtrack.h"
#include "base/kinds.h"
#include "scenes/deathsummary.h"
#include "scenes/fade.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/resumelist.h"
#include "scenes/runsview.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "shell/settings.h"

namespace {

// Each test sets module variables such as scene::scenestack and playermob by hand, sends key
// tokens through step_scene, then checks the scene stack, the text rows or the drawn pixels. That
// state belongs to the whole program, so it is reset both before and after a test. A test that
// changes more, as slice_bytes is changed below, has to put it back itself.
class RunScreens : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        // Picture tests compare two drawings, and two blank ones would be equal. The fatal
        // assertion in SetUp keeps the test body from running in that case.
        ASSERT_TRUE(font_draws()) << "the font routines draw nothing yet";
        settings::reset();
        runtrack::reset();
        scene::scenestack.clear();
    }
    void TearDown() override {
        settings::reset();
        runtrack::reset();
        // The environment outlives the test, and several tests point this variable at a temporary
        // folder which they then delete.
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
        Render::TearDown();
    }
    // Frames through the step dispatch until `kind` is on top.
    static bool until(int kind, const std::string& first = "") {
        // The first key is given once and the steps after it carry no key. The bound of 100 turns
        // a scene that never comes into a failure instead of a hang.
        step_scene(first);
        for (int i = 0; i < 100 && scene::current() != kind; i++) step_scene("");
        return scene::current() == kind;
    }
};

TEST_F(RunScreens, ADeathShowsTheSummaryWhenAskedAndReturnGoesToTheTitle) {
    // The chosen scene lies under the fade in the stack, so it shows once the fade is gone: 0
    // gives TITLE below FADEBLACK, 1 gives DEATHSUMMARY below it.
    for (int asked : {0, 1}) {
        settings::death_summary = asked;
        scene::scenestack = {scene::GAME};
        action::callback_gototitle();
        EXPECT_EQ(scene::scenestack,
                  (std::vector<int>{asked ? scene::DEATHSUMMARY : scene::TITLE, scene::FADEBLACK}));
    }
    scene::scenestack = {scene::DEATHSUMMARY};
    // The empty string is a step without a key, so the summary must not leave by itself on such a
    // frame either.
    for (const char* key : {"a", "z", "^l", ""}) {
        step_scene(key);
        EXPECT_EQ(scene::current(), scene::DEATHSUMMARY) << key;
    }
    // Leaving may take several frames, so the test steps on until the title is on top. The stack
    // is compared afterwards to show that neither the summary nor a fade stays in it.
    ASSERT_TRUE(until(scene::TITLE, "^ret"));
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(RunScreens, TheSummarySaysWhoDiedOfWhatAndHowFar) {
    playermob.name = "doomed";
    playermob.level = 3;
    dungeon_floor = 4;
    movecount = 212;
    cards::deck = {1, 0, 2};
    // The calls follow the life of a run: it begins, a blow names the killer, the hit points reach
    // 0, the death is noted. The facts are then taken and handed to the tracker, as after a step
    // of the loop.
    runfacts::began();
    runfacts::struck_by("cakey");
    playermob.hp = 0;
    runfacts::died();
    runtrack::after_step(runfacts::take(), 0);
    EXPECT_EQ(deathsummary::lines(), (std::vector<std::string>{"DOOMED HAS DIED", "killed by a cakey",
                                                                "floor 4   level 3", "moves 212   cards 3",
                                                                "Return: title"}));
    clear();
    deathsummary::draw();
    // The snapshot has to be taken before the next clear, because the expected picture is drawn on
    // the same screen.
    Snapshot got = snap();
    // The name line outlined, the rest plain white, each centred.
    clear();
    outlined(100, 40, "DOOMED HAS DIED");
    // A character is 8 pixels wide on a screen 320 wide, so x is (320 - 8 * length) / 2. These 17
    // characters take 136 pixels and start at 92; the 19 of the moves line start at 84.
    text(92, 90, "killed by a cakey", {255, 255, 255});
    text(92, 120, "floor 4   level 3", {255, 255, 255});
    text(84, 140, "moves 212   cards 3", {255, 255, 255});
    text(108, 200, "Return: title", {255, 255, 255});
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
}

TEST_F(RunScreens, TheSummaryCallsTheKillerByTheNameAPlayerReads) {
    struct row {
        const char *by, *line;
    };
    // The rows cover the forms of the article: "a" before a consonant, "an" before the vowel sound
    // of fdisk, and a title with its own "the" for gking. A name of no known kind is printed as it
    // stands, after "a".
    const row rows[] = {
        {"cakey", "killed by a cakey"}, {"scorp", "killed by a scorp"},    {"ghost", "killed by a ghost"},
        {"fdisk", "killed by an fdisk"}, {"gking", "killed by the Ash Tyrant"}, {"???", "killed by a ???"},
    };
    for (const row& r : rows) {
        runfacts::began();
        runfacts::struck_by(r.by);
        EXPECT_EQ(deathsummary::lines()[1], r.line);
    }
    // The combat log keeps the creature's own name.
    EXPECT_STREQ(monster_kind_of(KIND_BOSS)->name, "gking");
}

TEST_F(RunScreens, F2OnTheTitleShowsTheBestRunsAndAnyKeyClosesIt) {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/cota-runscreens-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // The steps below are given the token, not the SDL key. This ties the two together, so that
    // the real key is known to give it.
    ASSERT_EQ(keytoken(SDLK_F2), "^f2");

    scene::scenestack = {scene::TITLE};
    step_scene("^f2");
    ASSERT_EQ(scene::current(), scene::RUNSVIEW);
    EXPECT_EQ(runsview::rows(), std::vector<std::string>{"No runs yet."});
    // A letter is pressed because the title would take it as part of the player's name. The key
    // must be used up by the closing.
    step_scene("a");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
    EXPECT_EQ(playermob.name, "") << "the closing key was typed into the name";

    ASSERT_EQ(mkdir((dir + "/cota").c_str(), 0755), 0);
    runlog::run r;
    r.date = "2026-12-21T03:50:13Z";
    r.killer = r.recording = "-";
    // The weaker run is written first, so the table can only come out right if it is sorted and
    // not left in file order.
    r.name = "early", r.outcome = "died", r.floor = 1, r.level = 1, r.moves = 30;
    ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    r.name = "tyrant", r.outcome = "won", r.floor = 6, r.level = 3, r.moves = 38;
    ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    step_scene("^f2");
    EXPECT_EQ(runsview::rows(), (std::vector<std::string>{" # NAME     END  FL LV MOVES",
                                                          " 1 tyrant   won   6  3    38",
                                                          " 2 early    died  1  1    30"}));
    // A run with words after the others, marked; a game left at once not
    // among them.
    r.name = "cheat", r.outcome = "won", r.floor = 9, r.level = 9, r.moves = 5;
    // The row names its recording, and the words on that file's args line are what earn the star.
    // Floor 9 is the deepest here, yet the marked run must stand below both unmarked ones.
    r.recording = "20261221-035013-cheat.rec";
    ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    ASSERT_EQ(mkdir((dir + "/cota/recordings").c_str(), 0755), 0);
    std::ofstream(dir + "/cota/recordings/" + r.recording) << "cota-recording 1\nargs cota power5 level5\n";
    // The same r is used for each row, so the recording is set back to "-" lest this row carry the
    // previous one's.
    r.name = "left", r.outcome = "quit", r.floor = 1, r.level = 1, r.moves = 0, r.recording = "-";
    ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    // The runs file is read at each opening, so the view is closed and opened again to take in the
    // new rows.
    step_scene("a");
    step_scene("^f2");
    EXPECT_EQ(runsview::rows(), (std::vector<std::string>{" # NAME     END  FL LV MOVES",
                                                          " 1 tyrant   won   6  3    38",
                                                          " 2 early    died  1  1    30",
                                                          " 3 cheat*   won   9  9     5", "",
                                                          "* started with words"}));
    clear();
    draw_scenes();
    Snapshot got = snap();
    // The dark panel over the title, the rows in white on it.
    EXPECT_EQ(got.at(20, 200), (Rgb{0, 0, 0}));
    // The box is one text line high. The threshold only tells a line of letters from an empty
    // panel.
    EXPECT_GT(ink(got, {32, 58, 224, 8}), 40) << "no first row";
    EXPECT_EQ(got.at(8, 8), (Rgb{0, 0, 0}));
    step_scene("^ret");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
    run_command("rm -rf '" + dir + "'");
}

// A long record is read over several frames, which do not sleep meanwhile;
// the table is then the one --runs prints, and a key closes it at any time.
TEST_F(RunScreens, F2ReadsALongRecordOverFramesThenShowsTheBest) {
    char tmpl[] = "/tmp/cota-runscreens-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, path = dir + "/cota/runs.tsv";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ASSERT_EQ(mkdir((dir + "/cota").c_str(), 0755), 0);
    {
        // The inner block closes the stream, which writes out its buffer before the file is
        // scanned.
        std::ofstream out(path);
        out << runlog::header() << "\n";
        runlog::run r;
        r.date = "2026-12-21T03:50:13Z";
        r.killer = "cakey";
        r.outcome = "died";
        // The best run is known beforehand: floor 7 needs i % 7 = 6 and level 5 needs i % 5 = 4,
        // so i % 35 = 34. The largest such i below 6000 is 5984, with 5994 moves.
        for (int i = 0; i < 6000; i++) {
            r.name = "n" + std::to_string(i);
            r.floor = 1 + i % 7;
            r.level = 1 + i % 5;
            r.moves = 10 + i;
            r.recording = "20261221-035013-" + r.name + ".rec";
            out << runlog::format(r) << "\n";
        }
    }
    runlog::table t;
    // A scan in one go gives the answer that the reading in slices must match.
    ASSERT_EQ(runlog::scan(path, &t), 0);
    ASSERT_EQ(t.best.size(), 10u);
    const long long slice = runsview::slice_bytes;
    // At 64 kB a frame the file takes about eight frames, which leaves room above the minimum of 5
    // checked below.
    runsview::slice_bytes = 64 * 1024;  // the file is about 500 kB
    // The early closing comes first, so the second opening also shows that a dropped reading
    // leaves nothing behind and starts afresh.
    for (int closed_early : {1, 0}) {
        scene::scenestack = {scene::TITLE};
        step_scene("^f2");
        ASSERT_EQ(scene::current(), scene::RUNSVIEW);
        EXPECT_EQ(runsview::rows(), std::vector<std::string>{"Reading..."});
        EXPECT_EQ(runsview::busy(), 1);
        EXPECT_EQ(scenetable::still(scene::RUNSVIEW), 0) << "the loop would sleep between slices";
        if (closed_early) {
            step_scene("a");
            EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
            EXPECT_EQ(runsview::busy(), 0);
            continue;
        }
        // The step that opened the view counts as the first frame.
        int frames = 1;
        for (; frames < 100 && runsview::busy(); frames++) step_scene("");
        EXPECT_GE(frames, 5);
        EXPECT_EQ(scenetable::still(scene::RUNSVIEW), 1);
        std::vector<std::string> rows = runsview::rows();
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[1], " 1 n5984    died  7  5  5994");  // the deepest, then the highest level, then the most moves
        // Row 0 is the heading, hence the shift by one. The spaces around the name keep n598 from
        // being found inside n5984.
        for (size_t i = 0; i < t.best.size(); i++)
            EXPECT_NE(rows[i + 1].find(" " + t.best[i].name + " "), std::string::npos) << rows[i + 1];
        step_scene("a");
    }
    runsview::slice_bytes = slice;
    run_command("rm -rf '" + dir + "'");
}

TEST_F(RunScreens, F3OnTheTitleListsTheUnfinishedRunsNewestFirst) {
    char tmpl[] = "/tmp/cota-runscreens-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, recs = dir + "/cota/recordings";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ASSERT_EQ(keytoken(SDLK_F3), "^f3");
    scene::scenestack = {scene::TITLE};
    step_scene("^f3");
    ASSERT_EQ(scene::current(), scene::RESUMELIST);
    EXPECT_EQ(resumelist::rows(), std::vector<std::string>{"No unfinished runs."});
    step_scene("^ret");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
    // Return on an empty list just closes it and must leave no choice for the loop to take.
    EXPECT_EQ(resumelist::take_choice(), "");

    ASSERT_EQ(run_command("mkdir -p '" + recs + "'"), "");
    std::string from = source_dir() + "/tests/data/recordings/";
    std::ifstream in(from + "v2-rests.rec");
    std::stringstream whole;
    whole << in.rdbuf();
    std::string rests = whole.str();
    // Quit, killed (cut in a line), died, version 1, not a file, not a recording.
    struct {
        const char* file;
        // An empty text means that a stored recording is copied instead. The cut one ends in "c
        // 4", within the line of 41, and is listed with 40 moves. Its new name has six letters
        // like the old, so the other bytes keep their places.
        std::string text;
        // Seconds since the start of 1970, set as the file's time. They give the order and the
        // last column: 3000 reads 00:50 and 1000 reads 00:16, whatever date the file name bears.
        long when;
    } files[] = {
        {"20260101-000000-knight.rec", rests, 1000},
        {"20260102-000000-cutone.rec", rests.substr(0, rests.find("\nc 41 ") + 4).replace(rests.find("knight"), 6, "cutone"),
         3000},
        {"20260103-000000-doomed.rec", "", 5000},
        {"20260104-000000-old.rec", "", 6000},
        {"junk.rec", "cota-recording 2\nnot a header\n", 7000},
    };
    for (const auto& f : files) {
        std::string path = recs + "/" + f.file;
        if (f.text.empty())
            run_command("cp '" + from + (f.when == 5000 ? "v2-early-death.rec" : "rests.rec") + "' '" + path + "'");
        else
            std::ofstream(path, std::ios::binary) << f.text;
        // The pair is the access and the modification time. It is set after the writing, which
        // would stamp the file with the present.
        struct timeval t[2] = {{f.when, 0}, {f.when, 0}};
        ASSERT_EQ(utimes(path.c_str(), t), 0) << path;
    }
    // Opening a pipe to read waits for a writer, and there is none, so a list that tried would
    // hang here.
    ASSERT_EQ(mkfifo((recs + "/pipe.rec").c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    step_scene("^f3");
    std::string err = testing::internal::GetCapturedStderr();
    // The whole output is compared, so the files left out for other reasons must be passed over in
    // silence.
    EXPECT_EQ(err, recs + "/junk.rec:2: expected 'args', found: not a header\n");
    // Both were started with power5: marked, as the best runs mark them.
    EXPECT_EQ(resumelist::rows(), (std::vector<std::string>{"NAME     FL LV MOVES LAST PLAYED",
                                                            "cutone*   1  1    40 01-01 00:50",
                                                            "knight*   2  2   281 01-01 00:16", "",
                                                            "* started with words"}));
    EXPECT_EQ(resumelist::pointer(), 0);
    // The title's help counts them, and its window's name offers them.
    scene::clear(scene::RESUMELIST);
    // The folder is looked through again here, and complaints about junk.rec were checked above,
    // so this output is caught and dropped.
    testing::internal::CaptureStderr();
    helpscreen::reset();
    // The name looks the runs up as the title comes back after a run.
    std::vector<int> title = scene::scenestack;
    scene::scenestack = {scene::GAME};
    window_name();
    scene::scenestack = title;
    EXPECT_EQ(window_name(), "Crypt of the Ash Tyrant \xe2\x80\x93 F1: help \xe2\x80\x93 F3: continue a run");
    testing::internal::GetCapturedStderr();
    // The sum counts the matching lines, so a line given twice fails as well as none.
    int counted = 0;
    for (const helpscreen::line& l : helpscreen::lines(scene::TITLE)) counted += l.text == " 2 runs can be continued: F3";
    EXPECT_EQ(counted, 1);
    scene::clear(scene::HELP);
    testing::internal::CaptureStderr();
    step_scene("^f3");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(scene::current(), scene::RESUMELIST);
    clear();
    draw_scenes();
    Snapshot first = snap();
    step_scene("^d");
    EXPECT_EQ(resumelist::pointer(), 1);
    clear();
    draw_scenes();
    Snapshot second = snap();
    // The pointer's bar behind the row it is on.
    EXPECT_EQ(first.at(13, 57), (Rgb{90, 70, 20}));
    // The sample at x 13 lies left of the text, so no letter can colour it. The rows are 12 pixels
    // apart: 57 is in the first, 69 in the second.
    EXPECT_EQ(second.at(13, 57), (Rgb{0, 0, 0}));
    EXPECT_EQ(second.at(13, 69), (Rgb{90, 70, 20}));
    EXPECT_GT(ink(second, {16, 58, 256, 8}), 40) << "no first row";
    // From 1 the first press goes to 0 and the second round to the last row, 1. That leaves the
    // pointer on knight, the run which Return continues below.
    step_scene("^u");
    step_scene("^u");
    EXPECT_EQ(resumelist::pointer(), 1) << "the pointer goes round";
    // Return continues it: replayed to where it was left, then live.
    step_scene("^ret");
    EXPECT_EQ(runtrack::resume_state(), 2);
    // It was left in the flash of its last rest, which goes on.
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::FADEWHITE}));
    EXPECT_EQ(playermob.name, "knight");
    // Moves and floor equal those in knight's row of the list, so the replay arrives where the
    // list said the run was left.
    EXPECT_EQ(movecount, 281);
    EXPECT_EQ(dungeon_floor, 2);
    run_command("rm -rf '" + dir + "'");
}

}  // namespace
