// The record of past runs: lines that survive two games ending at once and a
// crash, damaged lines skipped, the best and last runs, a folder that cannot
// be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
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
#include "track/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// mkdtemp fills in the X's in place, so the template has to be a writable array. The result is
// copied into the returned string before the array goes away; "" stands for failure.
std::string temp_dir() {
    char tmpl[] = "/tmp/cota-runlog-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}


// Builds a run whose date and seed are the same every time. The recording's name is made from the
// name given here, so two runs of one name share a recording ("hero" gives
// 20261221-035013-hero.rec), and changing r.name afterwards leaves the recording as it was. Only a
// run that died has a killer; the others hold "-".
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

// Each test gets a folder of its own. The runs file is only named here, not made, so a test that
// appends first also covers the making of the file and its header.
class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir();
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on with the
        // path "/runs.tsv" in the root folder.
        ASSERT_FALSE(dir.empty());
        path = dir + "/runs.tsv";
    }
    // Write permission comes back first, because rm cannot take entries out of a folder that a
    // test left read-only.
    void TearDown() override { run_command("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'"); }
    std::string dir, path;
};

// Two child processes append 1000 records each to a file that does not exist yet, so they compete
// for the header as well as for every line. The parent reads only after both have ended.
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
                // The changing count also varies the length of the line, from one digit to three.
                r.moves = i;
                bad += runlog::append(path, r);
            }
            // _exit leaves at once: the child neither returns into the test runner nor flushes
            // output buffers copied from the parent. The failures are folded to 1 because a status
            // keeps only eight bits, and 256 failures would read as 0.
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
    // Reading reports each damaged line on stderr, so silence means that no line was torn.
    EXPECT_EQ(GetCapturedStderr(), "");
    // All the records of one child name the same recording, and still each comes back: read()
    // gives every sound line, while scan() joins the lines of a continued run.
    ASSERT_EQ(runs.size(), 2000u);
    std::map<std::string, int> per_name;
    for (const runlog::run& r : runs) per_name[r.name]++;
    EXPECT_EQ(per_name["first"], 1000);
    EXPECT_EQ(per_name["xxxxxxxx"], 1000);
    std::string text = read_file(path);
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    EXPECT_EQ(text.rfind(runlog::header() + "\n", 0), 0u) << "no header first";
    // 2000 records and a single header: the child that came second must not have written another.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2001);
}

TEST_F(RunLog, DamagedLinesAreSkippedAndACutLastLineLeftAlone) {
    const std::string good = runlog::format(a_run("hero", "won", 6, 3, 38));
    std::string cut = runlog::format(a_run("cut", "died", 2, 1, 40));
    // Half a line without a newline at its end, as a crash in the middle of a write leaves it.
    cut.resize(cut.size() / 2);
    {
        // The inner block closes the stream, so that all the text is in the file before it is
        // read.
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
    // The file does not end in a newline, so append puts one before its record. Without it the new
    // run would be glued to the cut line and both would be lost.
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
    runlog::run runs[] = {
        a_run("deep", "died", 9, 4, 900),   a_run("quick", "won", 6, 3, 38), a_run("slow", "won", 6, 3, 400),
        a_run("early", "died", 1, 1, 30),   a_run("deeper", "quit", 9, 5, 950), a_run("ground", "won", 5, 7, 10),
        a_run("same", "died", 9, 4, 900),   a_run("cheat", "won", 9, 9, 5),  a_run("left", "quit", 1, 1, 0),
    };
    // This killer is printed under another name, "Ash Tyrant" in the table below, while "cakey"
    // and "fdisk" are printed as they are stored.
    runs[0].killer = "gking";
    runs[3].killer = "fdisk";
    // append makes the file but not the folder around it: it returns 1 for each run until the
    // folder is there, and the same calls then return 0.
    for (const runlog::run& r : runs) ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 1) << "no folder yet";
    ASSERT_EQ(mkdir((dir + "/cota").c_str(), 0755), 0);
    for (const runlog::run& r : runs) ASSERT_EQ(runlog::append(dir + "/cota/runs.tsv", r), 0);
    // The words of a run are in its recording.
    ASSERT_EQ(mkdir((dir + "/cota/recordings").c_str(), 0755), 0);
    // Only two runs get a recording. "level5" is a word and marks its run with a star; in the
    // other, "--scale 2" is an option with its value and marks nothing. Runs without a recording
    // count as having no words.
    std::ofstream(dir + "/cota/recordings/" + runs[7].recording) << "cota-recording 1\nargs cota level5\nname cheat\n";
    std::ofstream(dir + "/cota/recordings/" + runs[1].recording) << "cota-recording 1\nargs cota --scale 2\nname quick\n";
    int status = -1;
    // The variable is set for the child process alone, which looks for cota/runs.tsv below it. The
    // status starts at -1 so that a value never filled in cannot pass for success.
    std::string out = run_command("XDG_DATA_HOME='" + dir + "' " + bin_dir() + "/cota --runs", &status);
    EXPECT_EQ(status, 0);
    // Runs without words first; won with the fewest moves, then the deepest
    // floor, the higher level, more moves; no quit before its first move.
    const std::string recs = dir + "/cota/recordings";
    // The best list has eight of the nine runs, since "left" quit with 0 moves. The three wins
    // without words come by moves, 10, 38 and 400; "deep" and "same" are equal and keep the file's
    // order; "cheat" comes last in spite of winning in 5 moves. The last runs are all nine, newest
    // first.
    EXPECT_EQ(out,
              "Best runs\n"
              "date                  name    outcome  floor  level  moves  killer      cards  recording\n"
              "2026-12-21T03:50:13Z  ground  won          5      7     10  -               1  20261221-035013-ground.rec\n"
              "2026-12-21T03:50:13Z  quick   won          6      3     38  -               1  20261221-035013-quick.rec\n"
              "2026-12-21T03:50:13Z  slow    won          6      3    400  -               1  20261221-035013-slow.rec\n"
              "2026-12-21T03:50:13Z  deeper  quit         9      5    950  -               1  20261221-035013-deeper.rec\n"
              "2026-12-21T03:50:13Z  deep    died         9      4    900  Ash Tyrant      1  20261221-035013-deep.rec\n"
              "2026-12-21T03:50:13Z  same    died         9      4    900  cakey           1  20261221-035013-same.rec\n"
              "2026-12-21T03:50:13Z  early   died         1      1     30  fdisk           1  20261221-035013-early.rec\n"
              "2026-12-21T03:50:13Z  cheat*  won          9      9      5  -               1  20261221-035013-cheat.rec\n"
              "\n"
              "Last runs\n"
              "date                  name    outcome  floor  level  moves  killer      cards  recording\n"
              "2026-12-21T03:50:13Z  left    quit         1      1      0  -               1  20261221-035013-left.rec\n"
              "2026-12-21T03:50:13Z  cheat*  won          9      9      5  -               1  20261221-035013-cheat.rec\n"
              "2026-12-21T03:50:13Z  same    died         9      4    900  cakey           1  20261221-035013-same.rec\n"
              "2026-12-21T03:50:13Z  ground  won          5      7     10  -               1  20261221-035013-ground.rec\n"
              "2026-12-21T03:50:13Z  deeper  quit         9      5    950  -               1  20261221-035013-deeper.rec\n"
              "2026-12-21T03:50:13Z  early   died         1      1     30  fdisk           1  20261221-035013-early.rec\n"
              "2026-12-21T03:50:13Z  slow    won          6      3    400  -               1  20261221-035013-slow.rec\n"
              "2026-12-21T03:50:13Z  quick   won          6      3     38  -               1  20261221-035013-quick.rec\n"
              "2026-12-21T03:50:13Z  deep    died         9      4    900  Ash Tyrant      1  20261221-035013-deep.rec\n"
              "\n"
              "* started with words (power5, level5, ...): listed after the runs without them\n"
              "The recordings are in " + recs + "/; play one again with: cota --replay " + recs + "/FILE\n");
    // A data folder that does not exist is an ordinary state before the first game, not an error:
    // the status stays 0.
    out = run_command("XDG_DATA_HOME='" + dir + "/none' " + bin_dir() + "/cota --runs", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "No runs yet.\n");
}

TEST_F(RunLog, TheRankingOfTwoRuns) {
    // Takes the run by value, so the caller's run keeps its own count of words.
    auto with_words = [](runlog::run r) {
        r.words = 1;
        return r;
    };
    struct row {
        const char* why;
        runlog::run first, second;  // `first` ranks before `second`
    };
    // Each row lets one rule decide and, where it can, sets the lower rules against the result. In
    // "won before deeper" the second run has floor 12 against 5 and level 9 against 1, and still
    // ranks below.
    const row rows[] = {
        {"won before deeper", a_run("a", "won", 5, 1, 900), a_run("b", "died", 12, 9, 90)},
        {"won: fewer moves", a_run("a", "won", 5, 1, 90), a_run("b", "won", 9, 9, 91)},
        {"deeper floor", a_run("a", "died", 4, 1, 10), a_run("b", "quit", 3, 9, 999)},
        {"same floor: higher level", a_run("a", "quit", 4, 3, 10), a_run("b", "died", 4, 2, 999)},
        {"same floor and level: more moves", a_run("a", "died", 4, 3, 11), a_run("b", "died", 4, 3, 10)},
        {"a quit with moves over a death", a_run("a", "quit", 1, 1, 3), a_run("b", "died", 1, 1, 2)},
        {"no words over words", a_run("a", "died", 1, 1, 1), with_words(a_run("b", "won", 9, 9, 5))},
        {"both with words: won", with_words(a_run("a", "won", 5, 1, 9)), with_words(a_run("b", "died", 9, 9, 5))},
        {"equal: file order", a_run("a", "died", 2, 2, 20), a_run("b", "died", 2, 2, 20)},
    };
    for (const row& r : rows) {
        std::vector<runlog::run> got = runlog::best({r.first, r.second});
        ASSERT_EQ(got.size(), 2u) << r.why;
        // The names joined show the order at a glance: "ab" when the first run leads, "ba" when it
        // does not.
        EXPECT_EQ(got[0].name + got[1].name, "ab") << r.why;
        // Equal runs keep the order they came in, so this pair turned round would rightly give
        // "ba".
        if (std::string(r.why) == "equal: file order") continue;
        got = runlog::best({r.second, r.first});
        EXPECT_EQ(got[0].name + got[1].name, "ab") << r.why << ", the other way round";
    }
    // A game left before its first move is no run, and only that.
    std::vector<runlog::run> got =
        runlog::best({a_run("none", "quit", 9, 9, 0), a_run("one", "quit", 1, 1, 1), a_run("dead", "died", 1, 1, 0)});
    // "none" is dropped in spite of its floor 9, because it quit with 0 moves. "dead" also has 0
    // moves but stays, behind "one" with its single move.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name + " " + got[1].name, "one dead");
}

TEST_F(RunLog, AScanReadsTheWordsOfTheRunsItKeepsFromTheirRecordings) {
    std::ofstream(path) << runlog::header() << "\n";
    struct row {
        const char* name;
        const char* recording;  // its first lines; nullptr: no file
        int words;
    };
    // A word counts whatever it says. Options and their values do not, nor does a file that is
    // missing, has the wrong first line, or whose args line lacks its newline, as in "cut".
    const row rows[] = {
        {"power", "cota-recording 1\nargs cota power5\n", 1},
        {"other", "cota-recording 2\nargs cota --scale 2 power6\n", 1},  // any word, of any version
        {"quoted", "cota-recording 1\nargs cota a%20b\n", 1},
        {"options", "cota-recording 1\nargs cota --scale 2 --fullscreen\n", 0},
        {"bare", "cota-recording 1\nargs cota\n", 0},
        {"gone", nullptr, 0},
        {"damaged", "not a recording\nargs cota power5\n", 0},
        {"cut", "cota-recording 1\nargs cota power5", 0},
    };
    ASSERT_EQ(mkdir((dir + "/recordings").c_str(), 0755), 0);
    for (const row& r : rows) {
        runlog::run run = a_run(r.name, "died", 3, 2, 10);
        ASSERT_EQ(runlog::append(path, run), 0);
        if (r.recording) std::ofstream(dir + "/recordings/" + run.recording) << r.recording;
    }
    // The recordings lie in a folder beside the runs file, found from that file's path alone.
    EXPECT_EQ(runlog::recordings_dir(path), dir + "/recordings");
    runlog::table t;
    CaptureStderr();
    ASSERT_EQ(runlog::scan(path, &t), 0);
    // Missing and damaged recordings are passed over in silence; only the runs file's own damage
    // is worth a warning.
    EXPECT_EQ(GetCapturedStderr(), "") << "a recording complained";
    ASSERT_EQ(t.best.size(), 8u);
    ASSERT_EQ(t.last.size(), 8u);
    std::map<std::string, int> best, last;
    for (const runlog::run& r : t.best) best[r.name] = r.words;
    for (const runlog::run& r : t.last) last[r.name] = r.words;
    for (const row& r : rows) {
        EXPECT_EQ(best[r.name], r.words) << r.name;
        EXPECT_EQ(last[r.name], r.words) << r.name;
    }
    // Runs with words after the others, each part in file order.
    EXPECT_EQ(t.best[0].name, "options");
    // The runs are equal but for their words. Five have none (options, bare, gone, damaged, cut)
    // and take places 0 to 4, so the first one with words is at 5.
    EXPECT_EQ(t.best[5].name, "power");
}

TEST_F(RunLog, ACutLineFromAnOlderGameIsNeverMadeWhole) {
    const std::string good = runlog::format(a_run("hero", "won", 6, 3, 38));
    std::string cut = runlog::format(a_run("cut", "died", 2, 1, 40));
    // The cut is so near the end that floor, level and moves are all intact, and the line could
    // easily pass for a whole record.
    cut.resize(cut.size() - 6);  // cut in the recording's name: "...-cut" without ".rec"
    {
        std::ofstream out(path, std::ios::binary);
        out << runlog::header() << "\n" << good << "\n" << cut;
    }
    // This append ends the cut line with a newline, so from now on a missing newline no longer
    // gives the damage away. The line must be refused for what it holds.
    ASSERT_EQ(runlog::append(path, a_run("next", "quit", 1, 1, 3)), 0);
    CaptureStderr();
    std::vector<runlog::run> runs = runlog::read(path);
    EXPECT_EQ(GetCapturedStderr(), path + ":3: damaged record, skipped\n");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].name, "next");
}

TEST_F(RunLog, AWriteThatDoesNotFitIsCutBackOff) {
    ASSERT_EQ(runlog::append(path, a_run("first", "won", 6, 3, 38)), 0);
    std::string before = read_file(path);
    // The limit is set in a child, since a lowered hard limit would otherwise stay with the test
    // program.
    pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        // A disk with room for a few more bytes, not for a line.
        signal(SIGXFSZ, SIG_IGN);
        // With ten bytes to spare, the start of the record can still be written before the error
        // comes, so append has something to take back.
        struct rlimit lim = {static_cast<rlim_t>(before.size() + 10), static_cast<rlim_t>(before.size() + 10)};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::string why;
        int got = runlog::append(path, a_run("second", "died", 2, 1, 40), &why);
        _exit(got == 1 && why == "the disk is full" ? 0 : 1);
    }
    int status = 0;
    waitpid(kid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Byte for byte the same as before: no piece of the second record is left behind for a later
    // append to follow.
    EXPECT_EQ(read_file(path), before);
}

TEST_F(RunLog, ALockHeldElsewhereIsNotWaitedOnForLong) {
    ASSERT_EQ(runlog::append(path, a_run("first", "won", 6, 3, 38)), 0);
    // flock ties a lock to the opened file, not to the process, so this second opening shuts out
    // append although both are in one program.
    int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Static, so that a lambda without captures can reach them.
    static int asked;
    static int stop_at;
    runlog::give_up = [] { return ++asked >= stop_at ? 1 : 0; };
    // Out of time (the give-up never said yes before the deadline), then at
    // the first look (a signal came): each writes its record whole and says so.
    for (int stop : {1000000, 1}) {
        // The first round's limit of 1000000 looks is out of reach, so the deadline ends that
        // wait; the second round's limit of 1 ends it at the first look.
        asked = 0;
        stop_at = stop;
        CaptureStderr();
        // The lock is advisory, so the record can be written without it, and append still reports
        // success. The moves hold the round's number, which lets the end of the test tell the
        // records apart.
        EXPECT_EQ(runlog::append(path, a_run("locked", "quit", 1, 1, stop)), 0);
        EXPECT_EQ(GetCapturedStderr(),
                  "cota: " + path + " is locked by another program; the record is added without the lock\n");
        if (stop == 1) EXPECT_EQ(asked, 1);
        else EXPECT_GT(asked, runlog::LOCK_WAIT_MS / 20) << "gave up before the deadline";
    }
    // The hook belongs to the whole program and would otherwise stay in place for later tests.
    runlog::give_up = nullptr;
    close(holder);
    std::vector<runlog::run> runs = runlog::read(path);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].moves, 1);
}

TEST_F(RunLog, WhatIsNotARegularFileIsOneLine) {
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    // A link that points to itself, so following it fails with the system's own error.
    ASSERT_EQ(symlink((dir + "/loop").c_str(), (dir + "/loop").c_str()), 0);
    struct row {
        std::string path, why, append_why;  // append_why "": not tried
    };
    // Each of these could trap a careless reader: opening a fifo waits for a writer, and /dev/zero
    // never ends. The folder's two texts differ because opening it to write already fails in the
    // system.
    const row rows[] = {
        {dir + "/fifo", "not a regular file", "not a regular file"},
        {dir + "/folder", "not a regular file", "Is a directory"},
        {dir + "/loop", "Too many levels of symbolic links", "Too many levels of symbolic links"},
        {"/dev/zero", "not a regular file", ""},
    };
    for (const row& r : rows) {
        runlog::table t;
        CaptureStderr();
        EXPECT_EQ(runlog::scan(r.path, &t), 1);
        EXPECT_EQ(GetCapturedStderr(), r.path + ": " + r.why + "\n");
        std::ostringstream out;
        CaptureStderr();
        EXPECT_EQ(runlog::print_runs(out, r.path), 1);
        // Ends the capture; what scan() says of the path was compared above.
        GetCapturedStderr();
        EXPECT_EQ(out.str(), "") << "a failure shown as no runs";
        if (r.append_why.empty()) continue;
        std::string why;
        EXPECT_EQ(runlog::append(r.path, a_run("x", "quit", 1, 1, 1), &why), 1);
        EXPECT_EQ(why, r.append_why);
    }
}

TEST_F(RunLog, AReadingKeepsTheBestAndTheLastAndNamesAFewDamagedLines) {
    std::ostringstream text;
    text << runlog::header() << "\n";
    std::vector<runlog::run> all;
    for (int i = 0; i < 500; i++) {
        // Remainders spread the values without chance: floors 1 to 11, levels 1 to 4, moves 0 to
        // 96, every fifth run won. Run 1, for example, died on floor 8, level 2, after 13 moves.
        runlog::run r = a_run("r" + std::to_string(i), i % 5 ? "died" : "won", i * 7 % 11 + 1, i % 4 + 1, i * 13 % 97);
        text << runlog::format(r) << "\n";
        all.push_back(r);
        if (i % 50 == 0) text << "noise " << i << "\n";
    }
    { std::ofstream(path, std::ios::binary) << text.str(); }
    runlog::table t;
    CaptureStderr();
    ASSERT_EQ(runlog::scan(path, &t), 0);
    std::string err = GetCapturedStderr();
    // Noise follows every fiftieth run, ten lines in all. The first WARNINGS_SHOWN are named one
    // by one and a single closing line counts the other 5, so a badly damaged file cannot flood
    // the terminal.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), runlog::WARNINGS_SHOWN + 1) << err;
    EXPECT_NE(err.find(path + ": and 5 more damaged records, skipped\n"), std::string::npos) << err;
    EXPECT_EQ(t.runs, 500);
    auto lines = [](const std::vector<runlog::run>& runs) {
        std::string out;
        for (const runlog::run& r : runs) out += runlog::format(r) + "\n";
        return out;
    };
    // scan() must end with the same lists that best() and last() give for all the runs at once.
    EXPECT_EQ(lines(t.best), lines(runlog::best(all)));
    EXPECT_EQ(lines(t.last), lines(runlog::last(all)));
}

TEST_F(RunLog, AContinuedRunIsReadOnceByItsLastLine) {
    // Runs quit and continued: a recording's later lines take out its earlier.
    std::ostringstream text;
    std::vector<runlog::run> all;
    for (int i = 0; i < 300; i++) {
        int which = i % 7 == 3 ? i - 3 : i;  // every seventh line continues an earlier run
        runlog::run r = a_run("r" + std::to_string(which), i % 5 ? "quit" : "won", i * 7 % 11 + 1, i % 4 + 1, i);
        // These lines share "-" without sharing a recording's name. Whatever once() makes of them,
        // scan() must make the same.
        if (i % 13 == 0) r.recording = "-";
        text << runlog::format(r) << "\n";
        all.push_back(r);
    }
    { std::ofstream(path, std::ios::binary) << text.str(); }
    runlog::table t;
    ASSERT_EQ(runlog::scan(path, &t), 0);
    std::vector<runlog::run> once = runlog::once(all);
    // Guards the test itself: if nothing had been joined, the comparisons below would prove
    // nothing about continued runs.
    EXPECT_LT(once.size(), all.size());
    auto lines = [](const std::vector<runlog::run>& runs) {
        std::string out;
        for (const runlog::run& r : runs) out += runlog::format(r) + "\n";
        return out;
    };
    EXPECT_EQ(lines(t.best), lines(runlog::best(once)));
    EXPECT_EQ(lines(t.last), lines(runlog::last(once)));
    // A run's first line was among the best; its last line is not.
    runlog::run first = a_run("hero", "quit", 9, 3, 50), later = a_run("hero", "quit", 1, 1, 60);
    // Both lines name the same recording, so the second takes the place of the first, although
    // floor 9 would have ranked far higher than floor 1.
    std::ofstream(path, std::ios::app) << runlog::format(first) << "\n" << runlog::format(later) << "\n";
    ASSERT_EQ(runlog::scan(path, &t), 0);
    EXPECT_EQ(t.last[0].moves, 60);
    for (const runlog::run& r : t.best) EXPECT_NE(r.name, "hero");
    std::ostringstream printed;
    runlog::print_runs(printed, path);
    std::string shown = printed.str();
    // find gives the first place where the name occurs; being after the second heading, it is
    // nowhere among the best.
    EXPECT_GT(shown.find("hero"), shown.find("Last runs")) << shown;
}

TEST_F(RunLog, ControlBytesReachNoTerminal) {
    runlog::run r = a_run("x", "died", 1, 1, 1);
    // A terminal would obey these bytes: the name sets the window's title, and the killer below
    // clears the screen.
    r.name = "\x1b]0;owned\x07";
    r.killer = "ca\x1b[2Jkey";
    std::ostringstream out;
    runlog::print_table(out, {r});
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    // The bytes are shown as readable text, so the odd name can still be recognised in the table.
    EXPECT_NE(out.str().find("\\x1b]0;owned\\x07"), std::string::npos) << out.str();
}

// Games played to their deaths, headless, with the files switched on.
class RunFiles : public RunLog {
protected:
    // The base comes first because it makes the folder. The tracker is emptied before it is
    // switched on, so nothing of an earlier test's game gets into this one's files.
    void SetUp() override {
        RunLog::SetUp();
        runtrack::reset();
        runtrack::enabled = 1;
        driver_open();
    }
    // Puts back what the games changed: the tracker off, no words, and a data folder that does not
    // exist, so later tests write no files by accident. The base comes last and deletes the
    // folder.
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
        // Laid out like a command line, the program's name first. The word starts the game deep
        // down, on floor 5 as the first test below finds, where death comes soon.
        cheats = {"cota", "level5"};
        if (!start_from_title(name)) return false;
        for (int i = 0; i < 5000 && scene::current() != scene::TITLE; i++) {
            std::string key = scene::current() == scene::GAME ? step_to_a_monster() : "";
            // In the game a key leads towards a monster, and "z" is pressed when there is none to
            // give; other scenes get "z" too, except the fade, which runs with no key. The 5000
            // frames end a game that never dies.
            frame(key.empty() ? (scene::current() == scene::FADEBLACK ? "" : "z") : key);
        }
        // Back on the title the player still has the hit points of the finished game, so 0 tells a
        // death from any other way back.
        return scene::current() == scene::TITLE && playermob.hp == 0;
    }
    // Declared before quiet, which holds its address: members are built in this order and
    // destroyed in reverse, so the buffer outlives its user.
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
    // The game's seed and move count keep their values on the title until another game starts, so
    // they can be compared with the record here.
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
    // A second game in the same program must stay silent: the warning is given once, not once a
    // game.
    bool second = play_to_death("doomed");
    std::string err = GetCapturedStderr();
    EXPECT_TRUE(first && second);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(blocked + "/cota"), std::string::npos) << err;
}

TEST_F(RunFiles, NoFolderIsMadeForARelativeOrOverLongPath) {
    // About 2225 bytes, over the limit of 2048. The first part, 200 letters, would be a valid
    // folder name by itself, so the check below shows whether the length is refused before any
    // folder is made.
    const std::string deep = dir + "/" + std::string(200, 'd') + "/" + std::string(2000, 'e');
    struct row {
        const char *home, *data, *why;
    } rows[] = {
        {"relhome", "", "cota: no data folder: HOME is not an absolute path; the game goes on without it\n"},
        {"/nonexistent", deep.c_str(),
         "cota: no data folder: the data folder's path is longer than 2048 bytes; the game goes on without it\n"},
    };
    // Copied into a string, because setenv may invalidate the pointer that getenv gave.
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    for (const row& r : rows) {
        // Without the reset the second row would print nothing, as the tracker warns only once.
        runtrack::reset();
        runtrack::enabled = 1;
        setenv("HOME", r.home, 1);
        // An empty value counts as unset, so in the first row the path comes from HOME.
        setenv("XDG_DATA_HOME", r.data, 1);
        CaptureStderr();
        bool played = play_to_death("doomed");
        EXPECT_EQ(GetCapturedStderr(), r.why);
        EXPECT_TRUE(played);
        struct stat st;
        EXPECT_NE(stat("relhome", &st), 0) << "a folder under the working directory";
        EXPECT_NE(stat((dir + "/" + std::string(200, 'd')).c_str(), &st), 0) << "a folder left on the way";
    }
    // TearDown puts back only XDG_DATA_HOME, so HOME is restored here.
    setenv("HOME", home.c_str(), 1);
}

TEST_F(RunFiles, RecordRunsOffWritesNothing) {
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // SetUp switched the files on; with them off the game must still play to its end, and not even
    // the empty data folder may appear.
    runtrack::enabled = 0;
    ASSERT_TRUE(play_to_death("doomed"));
    struct stat st;
    EXPECT_NE(stat((dir + "/cota").c_str(), &st), 0) << "a data folder was made";
}

}  // namespace
