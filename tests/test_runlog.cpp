// The record of past runs: lines that survive two games ending at once and a
// crash, damaged lines skipped, the best and last runs, a folder that cannot
// be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/floorcheck.h"
#include "rules/gamestate.h"
#include "playdriver.h"
#include "runs/runlog.h"
#include "runs/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string temp_dir() {
    char tmpl[] = "/tmp/cota-runlog-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

runlog::run a_run(const std::string& name, const std::string& outcome, int floor, int level, int moves) {
    runlog::run r;
    r.date = "2026-12-21T03:50:13Z";
    r.name = name;
    r.seed = 1234;
    r.outcome = outcome;
    r.floor = floor;
    r.level = level;
    r.moves = moves;
    r.killer = outcome == "died" ? "cakey" : "-";
    r.recording = "20261221-035013-" + name + ".rec";
    return r;
}

class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
        path = dir + "/runs.tsv";
    }
    void TearDown() override { run_command("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'"); }
    std::string dir, path;
};

TEST_F(RunLog, TwoGamesAppendingAtOnceNeverMixTheirLines) {
    pid_t kids[2];
    for (int k = 0; k < 2; k++) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            runlog::run r = a_run(k ? "second" : "first", "died", 3, 2, 100);
            // Names of very different lengths make a torn line easy to see.
            if (k) r.name = std::string(8, 'x');
            int bad = 0;
            for (int i = 0; i < 1000; i++) {
                r.moves = i;
                bad += runlog::append(path, r);
            }
            _exit(bad ? 1 : 0);
        }
    }
    for (pid_t kid : kids) {
        int status = 0;
        waitpid(kid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CaptureStderr();
    std::vector<runlog::run> runs = runlog::read(path);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_EQ(runs.size(), 2000u);
    std::map<std::string, int> per_name;
    for (const runlog::run& r : runs) per_name[r.name]++;
    EXPECT_EQ(per_name["first"], 1000);
    EXPECT_EQ(per_name["xxxxxxxx"], 1000);
    std::string text = read_file(path);
    EXPECT_EQ(text.rfind(runlog::header() + "\n", 0), 0u) << "no header first";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2001);
}

TEST_F(RunLog, DamagedLinesAreSkippedAndACutLastLineLeftAlone) {
    const std::string good = runlog::format(a_run("hero", "won", 6, 3, 38));
    std::string cut = runlog::format(a_run("cut", "died", 2, 1, 40));
    cut.resize(cut.size() / 2);
    {
        std::ofstream out(path, std::ios::binary);
        out << runlog::header() << "\n"
            << good << "\n"
            << "just words\n"                                            // line 3
            << "2026-12-21T03:50:13Z\thero\t1\tlost\t1\t1\t0\t1\t0\t5\t-\t1\t-\n"  // 4: outcome
            << "2026-12-21 03:50:13\thero\t1\twon\t1\t1\t0\t1\t0\t5\t-\t1\t-\n"    // 5: date
            << "2026-12-21T03:50:13Z\thero\t1\twon\tfive\t1\t0\t1\t0\t5\t-\t1\t-\n"  // 6: floor
            << good << "\n"
            << cut;  // 8: a crash in mid-write
    }
    CaptureStderr();
    std::vector<runlog::run> runs = runlog::read(path);
    std::string p = path + ":";
    EXPECT_EQ(GetCapturedStderr(), p + "3: damaged record, skipped\n" + p + "4: damaged record, skipped\n" + p +
                                       "5: damaged record, skipped\n" + p + "6: damaged record, skipped\n" + p +
                                       "8: damaged record, skipped\n");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runlog::format(runs[0]), good);

    // The next run goes on a line of its own; nothing before it is rewritten.
    std::string before = read_file(path);
    ASSERT_EQ(runlog::append(path, a_run("next", "quit", 1, 1, 3)), 0);
    std::string after = read_file(path);
    EXPECT_EQ(after, before + "\n" + runlog::format(a_run("next", "quit", 1, 1, 3)) + "\n");
    CaptureStderr();
    runs = runlog::read(path);
    EXPECT_EQ(GetCapturedStderr(), p + "3: damaged record, skipped\n" + p + "4: damaged record, skipped\n" + p +
                                       "5: damaged record, skipped\n" + p + "6: damaged record, skipped\n" + p +
                                       "8: damaged record, skipped\n");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].name, "next");
}

TEST_F(RunLog, TheBestAndTheLastRunsAsCotaRunsPrintsThem) {
    const runlog::run runs[] = {
        a_run("deep", "died", 9, 4, 900),   a_run("quick", "won", 6, 3, 38), a_run("slow", "won", 6, 3, 400),
        a_run("early", "died", 1, 1, 30),   a_run("deeper", "quit", 9, 5, 950), a_run("ground", "won", 5, 7, 10),
        a_run("same", "died", 9, 4, 900),
    };
    for (const runlog::run& r : runs) ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 1) << "no folder yet";
    ASSERT_EQ(mkdir((dir + "/cota").c_str(), 0755), 0);
    for (const runlog::run& r : runs) ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    int status = -1;
    std::string out = run_command("XDG_DATA_HOME='" + dir + "' " + bin_dir() + "/cota --runs", &status);
    EXPECT_EQ(status, 0);
    // Won first, then the deepest floor, the higher level, fewer moves.
    EXPECT_EQ(out,
              "Best runs\n"
              "date                  name    outcome  floor  level  moves  killer  cards\n"
              "2026-12-21T03:50:13Z  quick   won          6      3     38  -           1\n"
              "2026-12-21T03:50:13Z  slow    won          6      3    400  -           1\n"
              "2026-12-21T03:50:13Z  ground  won          5      7     10  -           1\n"
              "2026-12-21T03:50:13Z  deeper  quit         9      5    950  -           1\n"
              "2026-12-21T03:50:13Z  deep    died         9      4    900  cakey       1\n"
              "2026-12-21T03:50:13Z  same    died         9      4    900  cakey       1\n"
              "2026-12-21T03:50:13Z  early   died         1      1     30  cakey       1\n"
              "\n"
              "Last runs\n"
              "date                  name    outcome  floor  level  moves  killer  cards\n"
              "2026-12-21T03:50:13Z  same    died         9      4    900  cakey       1\n"
              "2026-12-21T03:50:13Z  ground  won          5      7     10  -           1\n"
              "2026-12-21T03:50:13Z  deeper  quit         9      5    950  -           1\n"
              "2026-12-21T03:50:13Z  early   died         1      1     30  cakey       1\n"
              "2026-12-21T03:50:13Z  slow    won          6      3    400  -           1\n"
              "2026-12-21T03:50:13Z  quick   won          6      3     38  -           1\n"
              "2026-12-21T03:50:13Z  deep    died         9      4    900  cakey       1\n");
    out = run_command("XDG_DATA_HOME='" + dir + "/none' " + bin_dir() + "/cota --runs", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "No runs yet.\n");
}

TEST_F(RunLog, OnlyTenOfEach) {
    std::vector<runlog::run> runs;
    for (int i = 0; i < 25; i++) runs.push_back(a_run("r" + std::to_string(i), "died", i % 7 + 1, 1, i));
    std::vector<runlog::run> best = runlog::best(runs), last = runlog::last(runs);
    ASSERT_EQ(best.size(), 10u);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(best[0].name, "r6");  // floor 7, the fewest moves of them
    EXPECT_EQ(last[0].name, "r24");
    EXPECT_EQ(last[9].name, "r15");
}

// Games played to their deaths, headless, with the files switched on.
class RunFiles : public RunLog {
protected:
    void SetUp() override {
        RunLog::SetUp();
        runtrack::reset();
        runtrack::enabled = 1;
        driver_open();
    }
    void TearDown() override {
        runtrack::reset();
        runtrack::enabled = 0;
        cheats = {"cota"};
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
        RunLog::TearDown();
    }
    // One game from the title to its death.
    bool play_to_death(const std::string& name) {
        scene::scenestack.clear();
        titlemenu::reset();
        cheats = {"cota", "level5"};
        if (!start_from_title(name)) return false;
        for (int i = 0; i < 5000 && scene::current() != scene::TITLE; i++) {
            std::string key = scene::current() == scene::GAME ? step_to_a_monster() : "";
            frame(key.empty() ? (scene::current() == scene::FADEBLACK ? "" : "z") : key);
        }
        return scene::current() == scene::TITLE && playermob.hp == 0;
    }
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet{&sink};
};

TEST_F(RunFiles, ADeathLeavesOneRecordAndOneRecording) {
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ASSERT_TRUE(play_to_death("doomed"));
    std::vector<runlog::run> runs = runlog::read(dir + "/cota/runs.tsv");
    ASSERT_EQ(runs.size(), 1u);
    const runlog::run& r = runs[0];
    EXPECT_EQ(r.name, "doomed");
    EXPECT_EQ(r.outcome, "died");
    EXPECT_EQ(r.seed, seed);
    EXPECT_EQ(r.floor, 5);
    EXPECT_EQ(r.moves, movecount);
    EXPECT_NE(r.killer, "-");
    std::string rec = read_file(dir + "/cota/recordings/" + r.recording);
    EXPECT_EQ(rec.rfind("cota-recording 2\nargs cota level5\nname doomed\n", 0), 0u) << rec.substr(0, 80);
    EXPECT_NE(rec.find("\nend "), std::string::npos);
}

TEST_F(RunFiles, AFolderThatCannotBeWrittenGivesOneWarningAndAGame) {
    // Root may write into read-only folders; a file in the way stops anyone.
    std::string blocked = dir + "/file";
    { std::ofstream(blocked) << "in the way\n"; }
    if (geteuid() != 0) {
        blocked = dir + "/ro";
        ASSERT_EQ(mkdir(blocked.c_str(), 0555), 0);
    }
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    CaptureStderr();
    bool first = play_to_death("doomed");
    bool second = play_to_death("doomed");
    std::string err = GetCapturedStderr();
    EXPECT_TRUE(first && second);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(blocked + "/cota"), std::string::npos) << err;
}

TEST_F(RunFiles, RecordRunsOffWritesNothing) {
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    runtrack::enabled = 0;
    ASSERT_TRUE(play_to_death("doomed"));
    struct stat st;
    EXPECT_NE(stat((dir + "/cota").c_str(), &st), 0) << "a data folder was made";
}

}  // namespace
