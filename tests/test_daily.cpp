// Today's run: the day's name and seeds, the daily line of recordings, the
// week's daily runs in F2 and --runs, and the game as a board's client
// against a small board on 127.0.0.1.
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>

#include "dailyrun.h"
#include "input/controls.h"
#include "input/keymap.h"
#include "playdriver.h"
#include "shell/filetext.h"
#include "shell/game.h"
#include "platform/boardpost.h"
#include "fresh_fixture.h"
#include "mainloop_internal.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "rules/world.h"
#include "runs/boardclient.h"
#include "runs/boardstream.h"
#include "runs/daily.h"
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "runs/recording.h"
#include "runs/runlog.h"
#include "track/runtrack.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/options.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace {


// A data folder of its own for each test.
class Daily : public Fresh {
protected:
    // Both XDG variables point here while a test runs, so the files the tests look at, such as
    // recordings, runs.tsv, board.key and board.tsv, lie under dir + "/cota".
    std::string dir;
    void SetUp() override {
        Fresh::SetUp();
        // mkdtemp writes the folder's real name over the six X's, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/cota-daily-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        options::server.clear();
        dailyrun::reset();
    }
    // The run and the game state are reset while the folder still exists, then the folder goes,
    // and XDG_DATA_HOME is set to a path outside it so that a later test does not write into a
    // removed folder's name.
    void TearDown() override {
        dailyrun::reset();
        options::server.clear();
        reset_game_state();
        std::filesystem::remove_all(dir);
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
    }
    std::string recs() const { return dir + "/cota/recordings"; }
    // The only recording there is (the first, when there are more).
    std::string only_recording() const {
        // With the error code a missing folder gives an empty iteration instead of an exception,
        // so the answer is "" when nothing was recorded. The order of a directory's entries is
        // unspecified, so with several recordings the one returned is arbitrary.
        std::error_code e;
        for (const auto& f : std::filesystem::directory_iterator(recs(), e)) return f.path().filename().string();
        return "";
    }
    // Today's run asked for on the title, as F6 asks, with the runs kept;
    // true once it is in play.
    static bool play_today() {
        // The session begins before the run is asked for, and the stack is set to the title
        // because into_game() steps on from there. GoogleTest allows one capture of standard
        // output at a time, so a caller must not be capturing already when it calls this.
        runtrack::enabled = 1;
        dailyrun::begin_session();
        scene::scenestack = {scene::TITLE};
        testing::internal::CaptureStdout();
        dailyrun::play_today();
        bool in = into_game();
        testing::internal::GetCapturedStdout();
        return in;
    }
    // Frames, as far as the board's client sees them, until `done` (bounded).
    template <class F>
    static void until(F done) {
        // The bound is 1000 rounds of 10 ms, about ten seconds. It returns without a word when the
        // time is up, so the caller has to check the condition again itself. The notices taken on
        // the way are dropped, so a test that wants to read one must not wait for it here.
        for (int i = 0; i < 1000 && !done(); i++) {
            dailyrun::take_notice();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Frames on the title and in the game until the run is in play.
    static bool into_game() {
        // The empty key stands for a frame without input. After 200 frames the loop stops whatever
        // the scene is, so a run that never starts shows as false instead of hanging the test.
        for (int i = 0; i < 200 && scene::current() != scene::GAME; i++) step_scene("");
        return scene::current() == scene::GAME;
    }
};

TEST(DailyRule, TheNameAndTheClockComeFromTheDateAlone) {
    struct row {
        const char* date;
        const char* fnv;   // candidate 0, FNV-1a of the date
        const char* name;  // the first candidate whose dungeon can be walked to the end
        int sealed;        // the floor candidate 0 is sealed on, 0 for none
        // Days since 1970-01-01. The day's clock is this number times 86400: 20808 * 86400 =
        // 1797811200 for 2026-12-21.
        long day;
    };
    // Worked out by hand from the rule the README states; the sealed floors
    // are the ones `cota-map --reach` shows out of reach.
    const row rows[] = {
        {"2026-12-21", "kal7hd", "kal7hd", 0, 20808},
        {"2026-12-22", "jgmeeg", "jgmeeg", 0, 20809},
        {"2099-12-31", "tmy7nm", "tmy7nm", 0, 47481},
        {"2024-02-29", "ur4uq4", "mt4ho8", 2, 19782},  // "2024-02-29/1"
        {"2026-01-05", "z022zz", "ledyk6", 1, 20458},  // "/1" is l4ecv7, sealed on floor 2; "/2"
        {"2026-02-02", "d8j71l", "y2cuxf", 1, 20486},  // "/1" and "/2" sealed too; "/3"
    };
    // Each row ties the steps of the rule together: candidate 0 is hashed from the date, walked to
    // find its sealed floor, and is the day's name only when that floor is 0. In the first three
    // rows the two names are therefore equal, and in the last three the name is a later candidate,
    // which must itself walk to the end.
    for (const row& r : rows) {
        EXPECT_EQ(daily::candidate_of(r.date, 0), r.fnv) << r.date;
        EXPECT_EQ(walk::sealed_floor(boxmap::name_seed(r.fnv, nullptr)), r.sealed) << r.date;
        EXPECT_EQ(daily::name_of(r.date), r.name) << r.date;
        EXPECT_EQ(walk::sealed_floor(boxmap::name_seed(r.name, nullptr)), 0) << r.date;
        EXPECT_EQ(daily::day_number(r.date), r.day) << r.date;
        EXPECT_EQ(daily::seed_of(r.date), static_cast<unsigned>(r.day * 86400)) << r.date;
        // The browser's time_t ends in 2038.
        if (sizeof(time_t) > 4 || r.day < 24000) {
            // 86399 is the last second of the day, so date_of has to round down: 1797811200 +
            // 86399 is still 2026-12-21. The limit of 24000 days is 2,073,600,000 seconds, below
            // the 2,147,483,647 that a four-byte time_t can hold, so there only the 2099 row is
            // left out.
            EXPECT_EQ(daily::date_of(static_cast<time_t>(r.day * 86400LL + 86399)), r.date);
        }
    }
    // The candidate between the two names in the table's row for this day; it is sealed as well,
    // so name_of has to go on past it to index 2.
    EXPECT_EQ(daily::candidate_of("2026-01-05", 1), "l4ecv7");
    // A leap day in an ordinary year, months 13 and 0, a 31st of April, a missing zero, the wrong
    // separator, a day before 1970, nothing at all and a character too many. The day before 1970
    // would count as -1, which is the value that marks a bad date, so good_date has to refuse it
    // too.
    for (const char* bad : {"2023-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01", "2026/01/01",
                            "1969-12-31", "", "2026-01-01x"}) {
        EXPECT_FALSE(recording::good_date(bad)) << bad;
        EXPECT_EQ(daily::day_number(bad), -1) << bad;
    }
    // The week is seven days ending with the second date and including it: for the 21st it runs
    // from the 15th to the 21st. The 14th is too old, and a date after the second one is outside
    // as well.
    EXPECT_TRUE(daily::in_week("2026-12-15", "2026-12-21"));
    EXPECT_FALSE(daily::in_week("2026-12-14", "2026-12-21"));
    EXPECT_FALSE(daily::in_week("2026-12-22", "2026-12-21"));
}

// A daily recording with no seed drawn yet starts from its day's clock when
// its name is any candidate of that day, the one played or one skipped.
TEST(DailyRule, TheClockOfARecordingOfAnyCandidateOfItsDay) {
    // A clock of 0 means that the name does not belong to the day. The candidates are numbered
    // from 0, so CANDIDATES - 1 is the last that counts and CANDIDATES, one past it, already gives
    // 0.
    const struct {
        std::string name, day;
        unsigned clock;
    } cases[] = {
        {"kal7hd", "2026-12-21", 1797811200u},
        {"ur4uq4", "2024-02-29", daily::seed_of("2024-02-29")},  // sealed, kept from before
        {"mt4ho8", "2024-02-29", daily::seed_of("2024-02-29")},
        {"ledyk6", "2026-01-05", daily::seed_of("2026-01-05")},
        {daily::candidate_of("2026-01-05", daily::CANDIDATES - 1), "2026-01-05", daily::seed_of("2026-01-05")},
        {daily::candidate_of("2026-01-05", daily::CANDIDATES), "2026-01-05", 0},
        {"kal7hd", "2026-12-22", 0},  // another day's name
        {"hero", "2026-12-21", 0},
    };
    // The record gets a name and a day and no entries, so the clock can only come from those two.
    for (const auto& c : cases) {
        recording::record r;
        r.name = c.name;
        r.daily = c.day;
        EXPECT_EQ(daily::clock_of(r), c.clock) << c.name << " " << c.day;
    }
}

TEST(DailyRecording, BothVersionsReadTheDailyLineAndAnOrdinaryRunHasNone) {
    const std::string v2 = "cota-recording 2\nargs cota\nname kal7hd\ndaily 2026-12-21\ncursor 0\nlog 0 0\n"
                           "from 20261221-000000-kal7hd.rec\ns 1797811200\nk ^r\nc 1 1 1 0000abcd\n";
    recording::record r;
    ASSERT_EQ(recording::parse(v2, "v2", &r), 0);
    EXPECT_EQ(r.daily, "2026-12-21");
    EXPECT_EQ(r.from, "20261221-000000-kal7hd.rec");
    // The header written back has to equal the text before the first entry byte for byte, with the
    // daily and from lines in their places.
    EXPECT_EQ(recording::header(r), v2.substr(0, v2.find("s 1797811200")));
    EXPECT_EQ(daily::clock_of(r), 1797811200u);
    std::string crlf = v2;
    // The insertion moves the newline to at + 1, so the search has to go on at at + 2. One step
    // less would find the same newline again and the loop would never end.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    ASSERT_EQ(recording::parse(crlf, "crlf", &r), 0);
    EXPECT_EQ(r.daily, "2026-12-21");
    // In version 1 the s and k lines carry a number before their value. The daily line has the
    // same form and place in both versions.
    const std::string v1 = "cota-recording 1\nargs cota\nname kal7hd\ndaily 2026-12-21\ncursor 0\nlog 0 0\n"
                           "s 0 1797811200\nk 1 ^r\n";
    ASSERT_EQ(recording::parse(v1, "v1", &r), 0);
    EXPECT_EQ(r.daily, "2026-12-21");
    ASSERT_EQ(r.entries.size(), 2u);
    // The same record is filled again on purpose. It still holds the day of the parse before, so
    // an empty day here shows that parse clears what it does not find.
    ASSERT_EQ(recording::parse("cota-recording 2\nargs cota\nname hero\ncursor 1\nlog 0 0\n", "plain", &r), 0);
    EXPECT_EQ(r.daily, "");
    EXPECT_EQ(r.cursor, 1);
    EXPECT_EQ(daily::clock_of(r), 0u);
    EXPECT_EQ(recording::header(r).find("daily"), std::string::npos);

    struct bad {
        const char* text;
        const char* line;
    };
    const bad bads[] = {
        {"cota-recording 2\nargs cota\nname hero\ndaily 2026-02-30\ncursor 0\nlog 0 0\n",
         "bad:4: bad day '2026-02-30'\n"},
        {"cota-recording 2\nargs cota\nname hero\ndaily 2026-02-03\ndaily 2026-02-03\nlog 0 0\n",
         "bad:5: expected 'cursor', found: daily 2026-02-03\n"},
        {"cota-recording 2\nargs cota\nname hero\n", "bad:3: no 'cursor' line\n"},
        {"cota-recording 2\nargs cota\nname hero\ndaily 2026-02-03\n", "bad:4: no 'cursor' line\n"},
    };
    for (const bad& b : bads) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(recording::parse(b.text, "bad", &r), 2) << b.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), b.line);
    }
}

// A macro and not a constant, because the rows below join it to the string literals before it,
// which the compiler does only for literals.
#define SERVER_FORM " (http://HOST[:PORT] or https://...)\n"
TEST(DailyOptions, TheServerAndHandleSettingsAndTheOptionsAreCheckedLikeTheOthers) {
    struct setting_row {
        const char* text;
        const char* server;
        const char* handle;
        const char* said;
    };
    // A refused value leaves its setting empty, and the complaint quotes the value whole, even
    // when it holds a quote itself. The last handle has 17 letters, one more than the 16 allowed.
    const setting_row settings_rows[] = {
        {"server = http://127.0.0.1:8080\nhandle = ann_1-x\n", "http://127.0.0.1:8080", "ann_1-x", ""},
        {"server = https://board.example.org/cota\n", "https://board.example.org/cota", "", ""},
        {"server = ftp://x\n", "", "", "PATH:1: bad value 'ftp://x' for server" SERVER_FORM},
        {"server = http://a b\n", "", "", "PATH:1: bad value 'http://a b' for server" SERVER_FORM},
        {"server = http://x/?q=1\n", "", "", "PATH:1: bad value 'http://x/?q=1' for server" SERVER_FORM},
        {"handle = Ann\n", "", "", "PATH:1: bad value 'Ann' for handle (1 to 16 of a-z 0-9 _ -)\n"},
        {"handle = a'; DROP TABLE runs\n", "", "",
         "PATH:1: bad value 'a'; DROP TABLE runs' for handle (1 to 16 of a-z 0-9 _ -)\n"},
        {"handle = abcdefghijklmnopq\n", "", "",
         "PATH:1: bad value 'abcdefghijklmnopq' for handle (1 to 16 of a-z 0-9 _ -)\n"},
    };
    char tmpl[] = "/tmp/cota-daily-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string path = std::string(tmpl) + "/settings.ini";
    for (const setting_row& r : settings_rows) {
        // Without this reset a server or handle accepted in one row would still be set in the
        // next, where a refused value has to leave it empty.
        settings::reset();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before load reads the file.
        std::ofstream(path) << r.text;
        testing::internal::CaptureStderr();
        settings::load(path);
        std::string said = testing::internal::GetCapturedStderr();
        // The folder's name is different in each run, so it is replaced by PATH before the text is
        // compared with the table.
        for (size_t at; (at = said.find(path)) != std::string::npos;) said.replace(at, path.size(), "PATH");
        EXPECT_EQ(said, r.said) << r.text;
        EXPECT_EQ(settings::server, r.server) << r.text;
        EXPECT_EQ(settings::handle, r.handle) << r.text;
    }
    // Settings and problems are global, so both are emptied here to keep what these rows caused
    // away from the tests that follow in the same process.
    settings::reset();
    problems::reset();
    std::filesystem::remove_all(tmpl);

    struct option_row {
        std::vector<const char*> words;
        int rc;
        const char* first;
    };
    // A status of 0 goes with no output on standard error, and 2 with a complaint. Only the first
    // line of the output is compared, so whatever follows it is left open.
    const option_row option_rows[] = {
        {{"--daily"}, 0, ""},
        {{"--daily", "--server", "http://127.0.0.1:8080"}, 0, ""},
        {{"--server", "http://127.0.0.1:8080"}, 2, "cota: --server needs --daily"},
        {{"--daily", "--server"}, 2, "cota: --server needs an address"},
        {{"--daily", "--server", "127.0.0.1"}, 2, "cota: --server needs an address http://HOST[:PORT] or https://..."},
        {{"--daily", "--replay", "a.rec"}, 2, "cota: --daily goes without --replay, --resume, --report and --runs"},
        {{"--daily", "--runs"}, 2, "cota: --daily goes without --replay, --resume, --report and --runs"},
    };
    for (const option_row& r : option_rows) {
        // The words are string literals with their const cast away to fit main's argument type, so
        // parse may read them but must not write to them.
        std::vector<char*> argv = {const_cast<char*>("cota")};
        for (const char* w : r.words) argv.push_back(const_cast<char*>(w));
        testing::internal::CaptureStderr();
        int rc = options::parse(static_cast<int>(argv.size()), argv.data());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, r.rc) << r.words.back();
        EXPECT_EQ(err.substr(0, err.find('\n')), r.first) << r.words.back();
    }
    std::vector<std::string> daily_args = {"cota", "--daily", "--server", "http://x:1", "power5"};
    EXPECT_EQ(options::words_of(daily_args), std::vector<std::string>{"power5"});
    // The last command line parsed is the bare program name. The temporary vector lives until the
    // whole statement is done, so its data stays valid for the length of the call.
    options::parse(1, std::vector<char*>{const_cast<char*>("cota")}.data());
}

TEST_F(Daily, AReplayPlaysTheDayItsRecordingNamesWithTheDaysClock) {
    // A daily run of another day, recorded as the game records it.
    runtrack::enabled = 1;
    scene::scenestack = {scene::TITLE};
    testing::internal::CaptureStdout();
    // The day and its clock are set before the run starts, so that the first seed drawn is already
    // the day's. The date is a fixed one, which lets the test tell the recorded day from today's.
    runfacts::play_day("2026-01-05", daily::seed_of("2026-01-05"));
    titlemenu::start_run(daily::name_of("2026-01-05"));
    ASSERT_TRUE(into_game());
    for (const char* k : {"^r", "^r", "^d", "z", "^l"}) step_scene(k);
    runtrack::finish();
    testing::internal::GetCapturedStdout();
    std::string file = only_recording();
    recording::record r;
    ASSERT_EQ(recording::load(recs() + "/" + file, &r), 0);
    ASSERT_EQ(r.daily, "2026-01-05");
    // Built now because movecount still belongs to the recorded run; the reset below clears the
    // game before the replay starts.
    std::string end = "quit floor 1 level 1 moves " + std::to_string(movecount);

    reset_game_state();
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::ostringstream said;
    // The end line is sent to `said` before the replay starts, and the stream is taken back with
    // nullptr once it is over, since `said` is a local that must not be written to after the test.
    runtrack::end_line_to(&said);
    runtrack::start_replay(r, recs() + "/" + file);
    scene::scenestack = {scene::TITLE};
    testing::internal::CaptureStdout();
    // No keys are given: the moves come from the recording. After 400 frames the loop stops, and a
    // replay that did not reach its end fails the comparison of the end line.
    for (int i = 0; i < 400 && !runtrack::replay_done(); i++) step_scene("");
    testing::internal::GetCapturedStdout();
    runtrack::end_line_to(nullptr);
    EXPECT_EQ(said.str(), end + "\n");
    EXPECT_EQ(runfacts::day, "2026-01-05") << "the recorded day, not today";
    // The day's clock went on with the run: the next seed is the day's next.
    unsigned drawn = 0;
    for (const recording::entry& e : r.entries) drawn += e.kind == 's';
    // Each seed drawn moves the day's clock on by one. The day begins at 20458 * 86400 =
    // 1767571200, so a recording with one s entry leaves the clock at 1767571201.
    EXPECT_EQ(runfacts::fixed_clock, daily::seed_of("2026-01-05") + drawn);
}

TEST_F(Daily, ADailyRunDrawsTheDaysSeedsAndTheNextOrdinaryRunTheClocks) {
    // play_day sets the day for the next start_game only. The first game draws 1797811200 when it
    // starts, and the call of clock_seed draws the number after it.
    runfacts::play_day("2026-12-21", 1797811200u);
    playermob.name = "kal7hd";
    testing::internal::CaptureStdout();
    start_game();
    runfacts::clock_seed();  // as the next chest or card offer asks
    std::string daily_run = testing::internal::GetCapturedStdout();
    EXPECT_EQ(runfacts::day, "2026-12-21");
    EXPECT_EQ(runfacts::starting().daily, "2026-12-21");
    std::vector<unsigned> seeds;
    for (const runfacts::news& n : runfacts::take())
        if (n.kind == runfacts::SEED) seeds.push_back(n.seed);
    EXPECT_EQ(seeds, (std::vector<unsigned>{1797811200u, 1797811201u})) << daily_run;
    // Started without play_day, so the day and the fixed clock of the game before must be gone,
    // and a recording of this run would carry no daily line.
    playermob.name = "hero";
    testing::internal::CaptureStdout();
    start_game();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(runfacts::day, "");
    EXPECT_EQ(runfacts::fixed_clock, 0u);
    seeds.clear();
    // The news taken earlier does not come again: the one seed found here is that of the second
    // game.
    for (const runfacts::news& n : runfacts::take())
        if (n.kind == runfacts::SEED) seeds.push_back(n.seed);
    ASSERT_EQ(seeds.size(), 1u);
    // The time is read after the seed was drawn, so a few seconds between the two are allowed for.
    EXPECT_GE(seeds[0], static_cast<unsigned>(std::time(nullptr)) - 5) << "the clock's seed";
}

TEST_F(Daily, F6PlaysTodaysRunRecordedWithItsDayAndStartingAgainContinuesIt) {
    runtrack::enabled = 1;
    dailyrun::begin_session();
    scene::scenestack = {scene::TITLE};
    std::string today = daily::date_of(std::time(nullptr));
    testing::internal::CaptureStdout();
    step_scene("^f6");
    ASSERT_TRUE(into_game());
    EXPECT_EQ(playermob.name, daily::name_of(today));
    step_scene("^r");
    step_scene("z");
    // finish closes the recording with a quit, which unfinished() reports below as a run that can
    // go on. That is what the second F6 relies on.
    runtrack::finish();  // the program ends: a quit
    scene::reset();
    std::string file = only_recording();
    ASSERT_FALSE(file.empty());
    recording::record r;
    ASSERT_EQ(recording::load(recs() + "/" + file, &r), 0);
    EXPECT_EQ(r.daily, today);
    EXPECT_EQ(r.args, std::vector<std::string>{"cota"}) << "the day's run has no words";
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries[0].kind, 's');
    EXPECT_EQ(r.entries[0].seed, daily::seed_of(today));
    EXPECT_EQ(recording::unfinished(r), "quit");

    // Again: the same run goes on, in the same recording.
    scene::scenestack = {scene::TITLE};
    runtrack::enabled = 1;
    step_scene("^f6");
    testing::internal::GetCapturedStdout();
    // 2 is the state seen once a run goes on from its recording. The run is in play right after
    // the key, so into_game() is not needed this time.
    EXPECT_EQ(runtrack::resume_state(), 2);
    EXPECT_EQ(scene::current(), scene::GAME);
    EXPECT_EQ(runfacts::day, today);
    EXPECT_EQ(only_recording(), file);
    runtrack::finish();

    // Over: the title says so and starts nothing.
    std::ofstream(recs() + "/" + file) << "cota-recording 2\nargs cota\nname " << daily::name_of(today)
                                       << "\ndaily " << today << "\ncursor 0\nlog 0 0\ns 1\nend died 0 00000000\n";
    scene::scenestack = {scene::TITLE};
    dailyrun::play_today();
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
    EXPECT_EQ(dailyrun::take_notice(), "Today's run is over: died on floor 1 after 0 moves");
}

TEST_F(Daily, LeftTheTitleOffersNoOrdinaryRunUnderTheDailysName) {
    // This leaves the day's name in playermob.name, the field that typing on the title fills too.
    // Leaving the game has to empty it, or the next start would be an ordinary run under the
    // daily's name.
    ASSERT_TRUE(play_today());
    ASSERT_EQ(playermob.name, daily::name_of(daily::date_of(std::time(nullptr))));
    testing::internal::CaptureStdout();
    frame("^r");
    userinput f4;
    f4.command = keymap::LEAVE;
    f4.pressed = 1;
    // The key to leave goes in as a command rather than as a character, so it takes a userinput of
    // its own and frame_with instead of frame.
    frame_with(f4, 0);
    frame("z");
    testing::internal::GetCapturedStdout();
    // The fade lies on top of the title, so the title is reached only when the fade is over;
    // run_until_scene waits for that before the letter is typed.
    ASSERT_EQ(scene::scenestack, (std::vector<int>{scene::TITLE, scene::FADEBLACK}));
    EXPECT_EQ(playermob.name, "");
    // What is typed there is an ordinary run's, as ever.
    ASSERT_TRUE(run_until_scene(scene::TITLE));
    frame("a");
    EXPECT_EQ(playermob.name, "a");
    runtrack::finish();
}

// Writes a daily (or ordinary) run's record and the start of its recording.
void add_run(const std::string& data, const std::string& date, const std::string& name, const std::string& day,
             const std::string& outcome, int floor, int moves) {
    runlog::run r;
    r.date = date + "T10:00:00Z";
    r.name = name;
    r.outcome = outcome;
    r.floor = floor;
    r.moves = moves;
    r.killer = "-";
    // The file's name is the date without its dashes, then the time and the name: 2026-12-21 and
    // kal7hd give 20261221-100000-kal7hd.rec. The time matches the 10:00:00 in the run's date.
    r.recording = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "-100000-" + name + ".rec";
    std::filesystem::create_directories(data + "/recordings");
    std::ofstream(data + "/recordings/" + r.recording)
        << "cota-recording 2\nargs cota\nname " << name << "\n" << (day.empty() ? "" : "daily " + day + "\n")
        << "cursor 0\nlog 0 0\n";
    // The row carries no day of its own. Whether a run was a daily is known only from the daily
    // line of the recording it names, so the scan has to open that file.
    ASSERT_EQ(runlog::append(data + "/runs.tsv", r), 0);
}

TEST_F(Daily, TheWeeksDailyRunsAreMarkedListedByRunsAndOnF2sSecondPage) {
    std::string data = dir + "/cota";
    add_run(data, "2026-12-21", "kal7hd", "2026-12-21", "died", 3, 120);
    add_run(data, "2026-12-20", "hero", "", "died", 5, 300);
    add_run(data, "2026-12-19", "abc123", "2026-12-19", "won", 6, 900);
    add_run(data, "2026-12-14", "old4me", "2026-12-14", "won", 7, 100);  // a week and a day ago
    runlog::table t;
    testing::internal::CaptureStderr();
    // The date is passed in, so the week does not depend on the clock: it runs from 2026-12-15 to
    // 2026-12-21. That keeps kal7hd and abc123, while hero has no daily line and old4me is one day
    // too old.
    ASSERT_EQ(runlog::scan(data + "/runs.tsv", &t, 10, "2026-12-21"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(t.daily.size(), 2u);
    EXPECT_EQ(t.daily[0].name, "abc123");
    EXPECT_EQ(t.daily[1].name, "kal7hd");
    EXPECT_EQ(t.daily[1].daily, "2026-12-21");
    // The list of the best takes runs of any age, daily or not: the two won runs come first, floor
    // 7 before floor 6, then the dead on floors 5 and 3. Index 2 is therefore hero, the one
    // without a day.
    ASSERT_EQ(t.best.size(), 4u);
    EXPECT_EQ(t.best[0].name, "old4me");
    EXPECT_EQ(t.best[0].daily, "2026-12-14") << "marked, though too old for the week";
    EXPECT_EQ(t.best[2].daily, "");

    std::ostringstream table;
    runlog::print_table(table, {t.best[0], t.best[2]});
    EXPECT_NE(table.str().find("old4me+"), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("hero "), std::string::npos);
    EXPECT_EQ(table.str().find("hero+"), std::string::npos);

    // F2: the best runs, then F2 again the week's daily runs (today's date is
    // the clock's: the runs are moved to this week).
    std::filesystem::remove_all(data);
    // print_runs and F2 are given no date, so they use the clock, and the runs have to be dated
    // from it too. The ordinary run of yesterday shows that being recent is not enough for the
    // daily list.
    std::string today = daily::date_of(std::time(nullptr));
    std::string yesterday = daily::date_of(std::time(nullptr) - 86400);
    add_run(data, today, "kal7hd", today, "died", 3, 120);
    add_run(data, yesterday, "hero", "", "died", 5, 300);
    std::ostringstream printed;
    ASSERT_EQ(runlog::print_runs(printed, data + "/runs.tsv"), 0);
    EXPECT_NE(printed.str().find("\nDaily runs of the last 7 days\n"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("+ a daily run"), std::string::npos);
    scene::scenestack = {scene::TITLE};
    step_scene("^f2");
    ASSERT_EQ(scene::current(), scene::RUNSVIEW);
    // Daily runs are marked with a plus behind the name here, and a blank row and the key to that
    // mark follow. The second page holds daily runs alone, so it has neither mark nor key, and the
    // day, as month and day, takes the place of the rank.
    EXPECT_EQ(runsview::rows(), (std::vector<std::string>{" # NAME     END  FL LV MOVES",
                                                          " 1 hero     died  5  1   300",
                                                          " 2 kal7hd+  died  3  1   120", "", "+ a daily run"}));
    step_scene("^f2");
    EXPECT_EQ(scene::current(), scene::RUNSVIEW);
    EXPECT_EQ(runsview::rows(), (std::vector<std::string>{"DAY   NAME     END  FL LV MOVES",
                                                          today.substr(5) + " kal7hd   died  3  1   120"}));
    step_scene("a");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(Daily, TheKeyIsMadeOnceAndKeptForThePlayerAlone) {
    std::string key, again, why;
    // The first call makes the key, 64 characters of lower-case hex, and the second reads the same
    // one back from the file.
    ASSERT_EQ(boardclient::key(dir + "/cota", &key, &why), 0) << why;
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat((dir + "/cota/board.key").c_str(), &st), 0);
    // Only the owner may read or write the file, since the key is what tells the board whose
    // handle it is.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(boardclient::key(dir + "/cota", &again, &why), 0);
    EXPECT_EQ(again, key);
    // A file that does not hold a key is reported with status 1 and a reason. It is not taken for
    // a missing one, so no new key is handed out in its place.
    std::ofstream(dir + "/cota/board.key") << "not a key\n";
    EXPECT_EQ(boardclient::key(dir + "/cota", &again, &why), 1);
    EXPECT_NE(why.find("not a key"), std::string::npos);
}

#ifndef __EMSCRIPTEN__
// The browser build's requests go through the page's fetch, which the
// page's own tests drive.
// A board on 127.0.0.1 that answers as it is told and keeps what it got.
struct FakeBoard {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // A test changes these and the bodies between requests to choose the next answer. A start is
    // answered from the first pair and an upload from the second.
    int start_status = 200, runs_status = 200;
    std::string start_body, runs_body = "{\"outcome\":\"quit\",\"floor\":1,\"level\":1,\"moves\":1,\"rank\":2}";
    std::vector<std::string> got;  // the recordings' bodies
    std::vector<std::string> headers;  // "HANDLE KEY START" of each
    std::string last_start;
    // Guards what the server's threads and the test's thread share: the recorded requests and the
    // answers to give.
    std::mutex lock;
    std::mutex held;  // an upload's answer waits while a test holds it
    FakeBoard() {
        start_body = "{\"start\":7,\"date\":\"" + daily::date_of(std::time(nullptr)) +
                     "\",\"name\":\"abcdefgh\",\"seed\":1234}";
        server.Post("/api/starts", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(lock);
            last_start = req.body;
            res.status = start_status;
            res.set_content(start_body, "application/json");
        });
        server.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) {
            // The upload is noted first and `lock` let go before waiting for `held`, so a test
            // that holds the answer back can still look at what arrived. The status is read after
            // the wait, so the answer is the one set at the time it is sent. Whoever needs both
            // mutexes takes `held` first, as here, or the two sides could block each other.
            std::unique_lock<std::mutex> g(lock);
            got.push_back(req.body);
            headers.push_back(req.get_header_value("X-Cota-Handle") + " " + req.get_header_value("X-Cota-Key") +
                              " " + req.get_header_value("X-Cota-Start"));
            g.unlock();
            std::lock_guard<std::mutex> wait(held);
            g.lock();
            res.status = runs_status;
            res.set_content(runs_body, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it runs on its own thread. The
        // constructor waits until the server runs, which means a test can send its first request
        // at once.
        thread = std::thread([this]() { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeBoard() {
        // stop makes listen_after_bind return. Only then can the thread be joined, and destroying
        // a thread that is still joinable would end the whole program.
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// A board on 127.0.0.1 that answers each connection with `head` at once,
// then `more` a byte every `every_ms` (0: at once), then holds the
// connection open (or closes it with `close`) until it is dropped.
struct HostileBoard {
    int fd = -1, port = 0;
    std::string head, more;
    int every_ms = 0;
    bool close = false;
    // Atomic because the destructor sets it while serve reads it on the other thread.
    std::atomic<bool> stop{false};
    std::thread thread;
    HostileBoard(std::string h, std::string m, int every, bool closes)
        : head(std::move(h)), more(std::move(m)), every_ms(every), close(closes) {
        // Port 0 lets the system choose a free one, which getsockname then reads back. On a
        // failure port stays 0 and no thread is started, which is why a test checks the port and
        // the destructor asks whether there is a thread to join.
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        thread = std::thread([this]() { serve(); });
    }
    // One connection is served at a time. The waits in poll last 20 ms at most, so a stop is
    // noticed soon even when nobody connects.
    void serve() {
        while (!stop) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ::send(c, head.data(), head.size(), MSG_NOSIGNAL);
            // The bytes go out one by one, with the pause before each. MSG_NOSIGNAL turns a client
            // that has hung up into a failed send, which ends the loop; without it the signal
            // SIGPIPE would end the test program.
            for (size_t i = 0; i < more.size() && !stop; i++) {
                if (every_ms) std::this_thread::sleep_for(std::chrono::milliseconds(every_ms));
                if (::send(c, &more[i], 1, MSG_NOSIGNAL) != 1) break;
            }
            // The request is read and thrown away here. A recv of 0 means that the client has
            // closed its side, which is how a dropped request frees the board for the next
            // connection. The member named close hides the system's function, hence the :: in
            // front of the calls.
            while (!close && !stop) {
                char buf[4096];
                pollfd q = {c, POLLIN, 0};
                if (poll(&q, 1, 20) > 0 && ::recv(c, buf, sizeof buf, 0) == 0) break;
            }
            ::close(c);
        }
    }
    ~HostileBoard() {
        // First the flag, then the join, and the listening socket last, because serve still polls
        // it until its loop ends.
        stop = true;
        if (thread.joinable()) thread.join();
        ::close(fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Ends after a whole header line but without the empty one that closes the headers, so each row
// can add its own headers and close them itself.
const std::string OK_HEAD = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

boardpost::request request_to(const std::string& url, int deadline_ms) {
    boardpost::request r;
    r.host = url;
    r.path = "/api/runs";
    r.body = "cota-recording 2\n";
    r.type = "text/plain";
    r.deadline_ms = deadline_ms;
    r.limit = boardclient::ANSWER_LIMIT;
    return r;
}

TEST_F(Daily, AHostileBoardNeitherHoldsNorSwampsARequest) {
    struct row {
        const char* what;
        std::string head, more;
        int every_ms;
        bool close;
        int failure;
    };
    // The trickled answer has 72 bytes, one each 100 ms, and would take 7.2 s against a deadline
    // of 500 ms: the deadline counts for the whole request, not for each silence. 4294967296 is 2
    // to the 32nd and would become 0 in 32 bits. The last two rows announce no total length, so
    // the limit has to hold while reading; 11170 is the hexadecimal size of the chunk, 70000
    // bytes.
    const row rows[] = {
        {"a small answer", OK_HEAD + "Content-Length: 2\r\n\r\n{}", "", 0, false, boardpost::ANSWERED},
        {"silence", "", "", 0, false, boardpost::TIMED_OUT},
        {"an answer trickled a byte at a time", "", OK_HEAD + "Content-Length: 2\r\n\r\n{}", 100, false,
         boardpost::TIMED_OUT},
        {"a body trickled", OK_HEAD + "Content-Length: 1000\r\n\r\n", std::string(1000, 'x'), 100, false,
         boardpost::TIMED_OUT},
        {"4 GB announced", OK_HEAD + "Content-Length: 4294967296\r\n\r\n", std::string(4096, 'x'), 0, false,
         boardpost::TOO_LARGE},
        {"a length past any number", OK_HEAD + "Content-Length: 99999999999999999999999\r\n\r\n", "", 0, false,
         boardpost::TOO_LARGE},
        {"a large body unannounced", OK_HEAD + "Connection: close\r\n\r\n", std::string(70000, 'x'), 0, true,
         boardpost::TOO_LARGE},
        {"a large chunked body", OK_HEAD + "Transfer-Encoding: chunked\r\n\r\n",
         "11170\r\n" + std::string(70000, 'x') + "\r\n0\r\n\r\n", 0, false, boardpost::TOO_LARGE},
    };
    for (const row& r : rows) {
        HostileBoard board(r.head, r.more, r.every_ms, r.close);
        ASSERT_NE(board.port, 0);
        boardpost::reply got = boardpost::post(request_to(board.url(), 500));
        EXPECT_EQ(got.failure, r.failure) << r.what << ": " << got.error;
        if (r.failure == boardpost::ANSWERED) {
            EXPECT_EQ(got.status, 200) << r.what;
            EXPECT_EQ(got.body, "{}") << r.what;
        }
    }
    // Nobody there.
    int port = 0;
    {
        // The board is closed at the end of this block, so its port is one where nobody listens
        // any more. A refused connection has to come back as UNREACHED and not as a timeout.
        HostileBoard gone("", "", 0, true);
        port = gone.port;
    }
    boardpost::reply got = boardpost::post(request_to("http://127.0.0.1:" + std::to_string(port), 500));
    EXPECT_EQ(got.failure, boardpost::UNREACHED);

    // What the client makes of them, at its own deadline and limit.
    HostileBoard huge(OK_HEAD + "Content-Length: 4294967296\r\n\r\n", "", 0, false);
    boardclient::verdict v;
    std::string why;
    // An answer that is too large says nothing about the run, so the client keeps the run for
    // later, as it does when nobody answers. Asking for a start has no such middle way and simply
    // fails with the same reason.
    EXPECT_EQ(boardclient::send(huge.url(), "ann", "k", 7, "x", &v, &why), boardclient::TRY_LATER);
    EXPECT_EQ(why, "the answer is larger than 64 kB");
    boardclient::start s;
    EXPECT_EQ(boardclient::ask_start(huge.url(), "ann", "k", &s, &why), 1);
    EXPECT_EQ(why, "the answer is larger than 64 kB");
    EXPECT_EQ(boardclient::send("http://127.0.0.1:" + std::to_string(port), "ann", "k", 7, "x", &v, &why),
              boardclient::TRY_LATER);
    EXPECT_EQ(why, "cannot connect");
}

// Set from the board's thread once it has sent its first byte.
std::atomic<int> trickle_began{0};
// boardpost::give_up is a plain function pointer, which cannot carry a local variable along, so
// the flag has to be global. It is atomic because another thread sets it.
int trickle_gives_up() { return trickle_began.load(); }

TEST_F(Daily, ARequestGivesUpAtOnceWhenTheGameEnds) {
    // Long before the deadline: the wait's own look gives it up.
    HostileBoard board("", OK_HEAD + "Content-Length: 2\r\n\r\n{}", 1000, false);
    trickle_began = 0;
    // Sets the flag 200 ms into the request. The board sends one byte a second, so the answer
    // would take 72 s and the deadline 60 s; a prompt end can only come from the question put to
    // give_up during the wait.
    std::thread mark([]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        trickle_began = 1;
    });
    boardpost::give_up = trickle_gives_up;
    boardpost::reply got = boardpost::post(request_to(board.url(), 60000));
    // The hook is global, so it is taken out before anything else sends a request.
    boardpost::give_up = nullptr;
    mark.join();
    EXPECT_EQ(got.failure, boardpost::GAVE_UP);

    // The game's own signals: a SIGTERM in a send ends it with the run held.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child tells its result by its exit code alone. _exit leaves without running the parent's
    // exit handlers or flushing its copied buffers, and the rest of the test never runs twice. The
    // board's thread lives in the parent, which the child reaches over the socket.
    if (child == 0) {
        controls::catch_signals();
        dailyrun::begin_session();
        boardclient::verdict v;
        std::string why;
        int sent = boardclient::send(board.url(), "ann", "k", 7, "x", &v, &why);
        _exit(sent == boardclient::TRY_LATER && why == "given up: the game is ending" ? 0 : 1);
    }
    // Gives the child time to install its signal handlers and to get into the send. A SIGTERM that
    // came before the handlers would kill it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    int status = -1;
    // status keeps its -1 until waitpid has reaped the child, so -1 after about 20 seconds means
    // that it still runs; it is then killed and reaped so that it does not outlive the test.
    for (int i = 0; i < 2000 && waitpid(child, &status, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the send went on after SIGTERM";
    }
    // Both conditions are needed: a child ended by the signal itself has not exited normally, and
    // one that gave up for another reason exits with 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Daily, TheClientAsksForTodaysStartAndReadsWhatTheBoardSays) {
    FakeBoard board;
    boardclient::start s;
    std::string why;
    ASSERT_EQ(boardclient::ask_start(board.url(), "ann", std::string(64, 'a'), &s, &why), 0) << why;
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.name, "abcdefgh");
    EXPECT_EQ(s.seed, 1234u);
    EXPECT_EQ(board.last_start, "{\"handle\":\"ann\",\"key\":\"" + std::string(64, 'a') + "\"}");
    // For a start a 409 is no error: the body still describes the start the board gave out
    // earlier, and the client reads it the same way as with 200.
    board.start_status = 409;  // the day's start again, for the same key
    ASSERT_EQ(boardclient::ask_start(board.url(), "ann", "k", &s, &why), 0) << why;
    EXPECT_EQ(s.id, 7);
    struct refusal {
        int status;
        std::string body, why;
    };
    // A 403 gets the client's own words, and other refusals pass on the board's error. A body that
    // came with 200 is still checked, so a name with other characters, a negative seed or a page
    // of HTML is not taken as a start.
    const refusal refusals[] = {
        {403, "{}", "the board holds another key for the handle 'ann'"},
        {200, "{\"start\":7,\"date\":\"2026-12-21\",\"name\":\"Robert'); DROP\",\"seed\":1}",
         "the board's answer is not a start"},
        {200, "{\"start\":7,\"date\":\"2026-12-21\",\"name\":\"abc\",\"seed\":-1}", "the board's answer is not a start"},
        {200, "<html>", "the board's answer is not a start"},
        {400, "{\"error\":\"bad handle\"}", "bad handle"},
    };
    for (const refusal& r : refusals) {
        board.start_status = r.status;
        board.start_body = r.body;
        EXPECT_EQ(boardclient::ask_start(board.url(), "ann", "k", &s, &why), 1) << r.body;
        EXPECT_EQ(why, r.why);
        // The start held id 7 from the calls before, so 0 shows that a failed call clears it and a
        // caller cannot go on with an old one.
        EXPECT_EQ(s.id, 0);
    }

    boardclient::verdict v;
    ASSERT_EQ(boardclient::send(board.url(), "ann", "k", 7, "cota-recording 2\r\nbytes\n", &v, &why),
              boardclient::SENT);
    EXPECT_EQ(v.rank, 2);
    // The line end in the middle is a carriage return and a newline, so any conversion on the way
    // would show.
    EXPECT_EQ(board.got.back(), "cota-recording 2\r\nbytes\n") << "sent as it is";
    EXPECT_EQ(board.headers.back(), "ann k 7");
    // A 422 is a judgement on the run and final, with the board's reason passed on. The 503 and
    // 429 below only say that the board cannot take it now, so the run is kept for another try.
    board.runs_status = 422;
    board.runs_body = "{\"error\":\"out of sync at move 3\"}";
    EXPECT_EQ(boardclient::send(board.url(), "ann", "k", 7, "x", &v, &why), boardclient::TURNED_DOWN);
    EXPECT_EQ(why, "out of sync at move 3");
    board.runs_status = 503;
    EXPECT_EQ(boardclient::send(board.url(), "ann", "k", 7, "x", &v, &why), boardclient::TRY_LATER);
    board.runs_status = 429;
    EXPECT_EQ(boardclient::send(board.url(), "ann", "k", 7, "x", &v, &why), boardclient::TRY_LATER);
}

TEST_F(Daily, ABoardsDailyIsPlayedSentWhenLeftKeptWhenTheBoardIsDownAndSentAtTheNextStart) {
    std::string url;
    {
        FakeBoard board;
        url = board.url();
        settings::server = url;
        settings::handle = "ann";
        ASSERT_TRUE(play_today());
        // With a board named, the name and the seed are the ones in its answer, not those daily
        // works out from the date.
        EXPECT_EQ(playermob.name, "abcdefgh");
        testing::internal::CaptureStdout();
        step_scene("^r");
        runtrack::finish();  // left: sent at once
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("board " + url + ": "), std::string::npos) << said;
        ASSERT_EQ(board.got.size(), 1u);
        std::string file = only_recording();
        EXPECT_EQ(board.got[0], read_file(recs() + "/" + file));
        std::string key = read_file(dir + "/cota/board.key");
        // The file holds the key and then a line end, so only its first 64 characters are
        // compared. The 7 is the id of the start that the board gave out.
        EXPECT_EQ(board.headers[0], "ann " + key.substr(0, 64) + " 7");
        recording::record r;
        ASSERT_EQ(recording::parse(board.got[0], "sent", &r), 0);
        EXPECT_EQ(r.daily, daily::date_of(std::time(nullptr)));
        ASSERT_FALSE(r.entries.empty());
        EXPECT_EQ(r.entries[0].seed, 1234u);
        EXPECT_EQ(dailyrun::take_notice(), "On the board: quit, floor 1, rank 2");

        // Continued and left again while the board is busy: kept.
        board.start_status = 409;
        board.runs_status = 503;
        scene::scenestack = {scene::TITLE};
        testing::internal::CaptureStdout();
        dailyrun::play_today();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(runtrack::resume_state(), 2);
        step_scene("^l");
        testing::internal::CaptureStderr();
        runtrack::finish();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("board " + url + ": POST /api/runs of " + file +
                           " not sent yet (the board is busy (503)); it is sent again while the game runs"),
                  std::string::npos)
            << err;
        EXPECT_EQ(board.got.size(), 2u);
        EXPECT_EQ(problems::all().size(), 1u);
        // A line of board.tsv for a run holds its state, the board, the handle, the start's id,
        // the recording and last a length, which is "-" as long as the board has not judged it.
        EXPECT_NE(read_file(dir + "/cota/board.tsv").find("unsent\t" + url + "\tann\t7\t" + file + "\t-\n"),
                  std::string::npos);
    }
    // The board is gone: still kept, and F1's problems say so.
    problems::reset();
    // reset forgets what the session knows, so begin_session has to find the unsent run in
    // board.tsv, as a newly started game would.
    dailyrun::reset();
    testing::internal::CaptureStderr();
    dailyrun::begin_session();
    EXPECT_EQ(dailyrun::sending(), 1);
    until([]() { return !problems::all().empty(); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not sent yet (cannot connect)"), std::string::npos) << err;
    EXPECT_EQ(problems::all().size(), 1u);
    // A failed try leaves the run in the queue, so the count stays at 1. Only an answer that
    // settles the run brings it to 0.
    EXPECT_EQ(dailyrun::sending(), 1) << "held";
    // Back again (a new board on another port takes the old address's place
    // in the kept line).
    FakeBoard board;
    std::string tsv = read_file(dir + "/cota/board.tsv");
    // The address is part of the unsent line, so it has to name the new board as well as the
    // setting, or the kept run would still belong to the old one.
    for (size_t at; (at = tsv.find(url)) != std::string::npos;) tsv.replace(at, url.size(), board.url());
    std::ofstream(dir + "/cota/board.tsv") << tsv;
    settings::server = board.url();
    dailyrun::reset();
    testing::internal::CaptureStdout();
    dailyrun::begin_session();
    until([]() { return dailyrun::sending() == 0; });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(board.got.size(), 1u);
    EXPECT_EQ(board.got[0], read_file(recs() + "/" + only_recording()));
    EXPECT_EQ(read_file(dir + "/cota/board.tsv").find("unsent"), std::string::npos);
}

TEST_F(Daily, ARunTheBoardNeverAnsweredIsFoundAgainAndAJudgedOneIsNotSentAgain) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    ASSERT_TRUE(play_today());
    step_scene("^r");
    // Busy, and board.tsv cannot be written (as on a full disk): no unsent line.
    board.runs_status = 503;
    const std::string tsv = dir + "/cota/board.tsv";
    // A folder under this name makes it impossible to write the file there, so board.tsv keeps its
    // earlier content and no unsent line is added. The message on standard error is then the sign
    // of the failure.
    std::filesystem::create_directories(tsv + ".new");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    runtrack::finish();
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("board.tsv: "), std::string::npos) << err;
    EXPECT_EQ(read_file(tsv).find("unsent"), std::string::npos);
    std::filesystem::remove(tsv + ".new");
    const std::string file = only_recording();
    const std::string url = board.url();
    // Worked out anew at each call, because the recording grows during the test and board.tsv
    // notes the length at which it was judged.
    auto length = [&]() { return std::to_string(std::filesystem::file_size(recs() + "/" + file)); };
    // Plays one start of the game: the state is dropped, a session begun and the queue waited for.
    // It gives back how many uploads that start made, so 0 means that the run was left alone.
    auto sends = [&](int status) {
        board.runs_status = status;
        size_t before = board.got.size();
        dailyrun::reset();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dailyrun::begin_session();
        until([]() { return dailyrun::sending() == 0; });
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return board.got.size() - before;
    };
    // The next start finds it from its start line and its recording.
    EXPECT_EQ(sends(200), 1u);
    EXPECT_EQ(board.got.back(), read_file(recs() + "/" + file));
    EXPECT_NE(read_file(tsv).find("sent\t" + url + "\tann\t7\t" + file + "\t" + length() + "\n"),
              std::string::npos)
        << read_file(tsv);
    // The recording still has the length noted in its sent line, so there is nothing new to judge.
    EXPECT_EQ(sends(200), 0u) << "judged at this length";
    // Continued since: longer, so sent again; refused, it is not sent again.
    std::ofstream(recs() + "/" + file, std::ios::app) << "k z\n";
    EXPECT_EQ(sends(422), 1u);
    EXPECT_NE(read_file(tsv).find("refused\t" + url + "\tann\t7\t" + file + "\t" + length() + "\n"),
              std::string::npos);
    EXPECT_EQ(sends(200), 0u);

    // Within a game: a send the board could not take is tried again a
    // moment later, without waiting on it.
    std::ofstream(recs() + "/" + file, std::ios::app) << "k z\n";
    board.runs_status = 503;
    size_t before = board.got.size();
    dailyrun::reset();
    testing::internal::CaptureStderr();
    dailyrun::begin_session();
    // Waits for both the arrival at the board and the problem it causes, because the client learns
    // of the 503 only after the board has noted the upload.
    until([&]() { return board.got.size() > before && !problems::all().empty(); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(board.got.size(), before + 1);
    EXPECT_EQ(dailyrun::sending(), 1) << "held";
    board.runs_status = 200;
    testing::internal::CaptureStdout();
    // The first retry comes 5 seconds after a failure, which is within the ten seconds that
    // until() waits.
    until([]() { return dailyrun::sending() == 0; });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(board.got.size(), before + 2);
    EXPECT_NE(out.find(file + " sent: quit"), std::string::npos) << out;
    EXPECT_NE(read_file(tsv).find("sent\t" + url + "\tann\t7\t" + file + "\t" + length() + "\n"),
              std::string::npos);
}

TEST_F(Daily, TheBoardsRefusalFitsTheFootOfTheScreenAndItsWordsArePrintable) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    struct row {
        std::string words, notice;
    };
    // The long opening is 27 characters, so the second reason would need 48 with it and gets the
    // short opening, 30 in all. The third is too long even so and is cut to 39 with its three
    // dots. Its escape character is written out as four printable ones before the cut, so they
    // count towards the width.
    const row rows[] = {
        {"too old", "The board refused the run: too old"},
        {"out of sync at move 3", "Refused: out of sync at move 3"},
        {"\x1b[2Jthe recording does not verify at all", "Refused: \\x1b[2Jthe recording does n..."},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(play_today());
        board.runs_status = 422;
        board.runs_body = nlohmann::json({{"error", r.words}}).dump();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        runtrack::finish();
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_NE(err.find("board " + board.url() + ": POST /api/runs of "), std::string::npos) << err;
        // Standard error has room for the whole reason, so nothing is cut there, but the escape
        // character is written out in the same way.
        EXPECT_NE(err.find(".rec refused: " + filetext::printable(r.words) + "\n"), std::string::npos) << err;
        std::string notice = dailyrun::take_notice();
        EXPECT_EQ(notice, r.notice);
        EXPECT_LE(4 + game::GLYPH * static_cast<int>(notice.size()), 320) << notice;
        scene::reset();
        // Without its recording, today's run starts afresh in the next row instead of going on
        // from this one.
        std::filesystem::remove_all(recs());
    }
}

TEST(DailyRetry, TriesAgainAfter5sThenTwiceAsLongUpTo5Minutes) {
    struct row {
        int failures, asked, seconds;
    };
    // The wait is 5 seconds doubled for each failure after the first: the sixth gives 5 * 32 =
    // 160, and the seventh would give 320 and is held at 300. Forty failures must give 300 too,
    // though the doubling would long have passed the range of an int. The board's own wish counts
    // when it is longer, as 60 over 5 but not 7 over 20, and is held at 300 as well.
    const row rows[] = {{1, 0, 5}, {2, 0, 10}, {3, 0, 20}, {6, 0, 160}, {7, 0, 300}, {40, 0, 300},
                        {1, 60, 60}, {3, 7, 20}, {2, 100000, 300}};
    for (const row& r : rows)
        EXPECT_EQ(dailyrun::retry_seconds(r.failures, r.asked), r.seconds) << r.failures << " " << r.asked;
}

TEST_F(Daily, ARunTakenOverFromAReplayIsNotSent) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    std::string today = daily::date_of(std::time(nullptr));
    std::filesystem::create_directories(recs());
    // Everything else would let this run be sent: a server and handle are set, and today's start
    // is known under the same name. Only the from line in the recording tells that it was taken
    // over from a replay.
    std::ofstream(dir + "/cota/board.tsv") << "start\t" << board.url() << "\tann\t7\t" << today << "\tabcdefgh\n";
    std::ofstream(recs() + "/20261221-100000-abcdefgh.rec")
        << "cota-recording 2\nargs cota\nname abcdefgh\ndaily " << today
        << "\ncursor 0\nlog 0 0\nfrom 20261221-090000-abcdefgh.rec\ns 1234\nend quit 0 00000000\n";
    runfacts::day = today;
    runlog::run r;
    r.name = "abcdefgh";
    r.recording = "20261221-100000-abcdefgh.rec";
    dailyrun::ended(r);
    EXPECT_TRUE(board.got.empty());
    EXPECT_TRUE(problems::all().empty());
}

// The checks of a recording's text: its moves.
int moves_in(const std::string& text) {
    int n = 0;
    // A move's line begins with "c ", and the newline in the search text keeps a "c " in the
    // middle of a line from being counted.
    for (size_t at = text.find("\nc "); at != std::string::npos; at = text.find("\nc ", at + 1)) n++;
    return n;
}

TEST_F(Daily, ABoardsDailyGoesUpInSmallBatchesAsItIsPlayedAndPlayNeverWaitsForIt) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    // The board holds its answers until it is let go: play goes on meanwhile.
    std::unique_lock<std::mutex> held(board.held);
    ASSERT_TRUE(play_today());
    const std::string path = recs() + "/" + only_recording();
    // Calls tick each round, as the game's frames do, for up to about ten seconds. It needs both
    // counts: `got` says that the board received a batch, and taken() that the client has seen the
    // answer.
    auto answered = [&](size_t n) {
        for (int i = 0; i < 2000; i++) {
            dailyrun::tick();
            {
                std::lock_guard<std::mutex> k(board.lock);
                if (board.got.size() >= n && boardstream::taken() >= static_cast<int>(n)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    dailyrun::tick();  // the run's start goes up at once
    auto arrived = [&] {
        std::lock_guard<std::mutex> k(board.lock);
        return !board.got.empty();
    };
    // No move is made until the first upload has arrived, which is why the first batch is expected
    // to hold none.
    for (int i = 0; i < 400 && !arrived(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < 3 * boardstream::BATCH_MOVES; i++) {
        step_scene("z");
        dailyrun::tick();
    }
    EXPECT_EQ(movecount, 3 * boardstream::BATCH_MOVES) << "every move was made while the board held its answer";
    held.unlock();
    // The first answer was held back during all those moves and nothing else could go up
    // meanwhile. The second batch therefore carries three batches' worth at once.
    ASSERT_TRUE(answered(2));
    // Moves made after: the next batch holds them, at most a batch behind.
    for (int i = 0; i < boardstream::BATCH_MOVES; i++) {
        step_scene("z");
        dailyrun::tick();
    }
    ASSERT_TRUE(answered(3));
    const std::string now = read_file(path);
    std::lock_guard<std::mutex> k(board.lock);
    for (size_t i = 0; i < board.got.size(); i++) {
        // A batch is the recording from its first byte up to a line end, not just what is new.
        // Each one is therefore longer than the one before and a beginning of the file as it
        // stands now.
        EXPECT_EQ(now.compare(0, board.got[i].size(), board.got[i]), 0) << "batch " << i << " is the run's beginning";
        EXPECT_EQ(board.got[i].back(), '\n') << "whole lines only";
        if (i) {
            EXPECT_GT(board.got[i].size(), board.got[i - 1].size());
        }
    }
    EXPECT_EQ(moves_in(board.got[0]), 0);
    EXPECT_EQ(moves_in(board.got[1]), 3 * boardstream::BATCH_MOVES);
    EXPECT_EQ(moves_in(board.got[2]), 4 * boardstream::BATCH_MOVES);
}

TEST_F(Daily, TodaysRunBegunOnAnotherMachineGoesOnFromTheBoardsCopy) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    // Played a little on "another machine": its recording is the board's copy.
    ASSERT_TRUE(play_today());
    for (int i = 0; i < 5; i++) step_scene("z");
    runtrack::finish();
    const std::string copy = read_file(recs() + "/" + only_recording());
    // Removes the only local trace of the run, so what follows can come only from the board.
    std::filesystem::remove_all(recs());
    std::string served = copy;
    board.server.Get(R"(/api/runs/(\d+)\.rec)", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> g(board.lock);
        // The 7 is the id from the board's start, under which the client has to ask for the copy.
        if (req.matches[1] != "7" || served.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(served, "text/plain");
    });
    // Here, with no recording of it: it goes on from the board's five moves.
    scene::scenestack = {scene::TITLE};
    testing::internal::CaptureStdout();
    dailyrun::play_today();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(runtrack::resume_state(), 2);
    EXPECT_EQ(movecount, 5);
    step_scene("z");
    runtrack::finish();
    const std::string here = read_file(recs() + "/" + only_recording());
    // The moves made here are added behind the copy, so the longer recording still extends what
    // the board already holds.
    EXPECT_EQ(here.compare(0, copy.size(), copy), 0) << "what the board kept is its beginning";
    // Over there already: over here too, and nothing is started.
    std::filesystem::remove_all(recs());
    {
        std::lock_guard<std::mutex> g(board.lock);
        // Swaps the end line for a death and keeps its last field: the final 9 characters are its
        // eight digits and the newline. An end of "quit 5 0000abcd" would become "died 5
        // 0000abcd".
        served = copy.substr(0, copy.rfind("end ")) + "end died 5 " + copy.substr(copy.size() - 9);
    }
    scene::scenestack = {scene::TITLE};
    testing::internal::CaptureStdout();
    dailyrun::play_today();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
    EXPECT_EQ(dailyrun::take_notice().substr(0, 20), "Today's run is over:");
}

TEST_F(Daily, ABoardThatRefusesTheMovesStopsTakingThemAndSaysWhy) {
    FakeBoard board;
    settings::server = board.url();
    settings::handle = "ann";
    // For an upload a 409 is a refusal with a reason, unlike the 409 to a start, which the client
    // accepts.
    board.runs_status = 409;
    board.runs_body = "{\"error\":\"does not extend the run sent before\",\"length\":10}";
    ASSERT_TRUE(play_today());
    for (int i = 0; i < 400 && boardstream::refused().empty(); i++) {
        dailyrun::tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(boardstream::refused(), "does not extend the run sent before");
    ASSERT_EQ(problems::all().size(), 1u);
    EXPECT_NE(problems::all()[0].find("the board takes no more of today's run"), std::string::npos);
    size_t sent = board.got.size();
    // Enough moves for two more batches, so an upload would be due if the stream were still open.
    for (int i = 0; i < 2 * boardstream::BATCH_MOVES; i++) {
        step_scene("z");
        dailyrun::tick();
    }
    EXPECT_EQ(board.got.size(), sent) << "nothing more is sent";
}

#endif

TEST_F(Daily, WithoutAServerNamedNothingIsSentAndTheOfflineDayIsPlayed) {
    // A start kept from an earlier game with a server: without it named now,
    // the run ends without a word to the network.
    std::string today = daily::date_of(std::time(nullptr));
    std::filesystem::create_directories(dir + "/cota");
    std::ofstream(dir + "/cota/board.tsv") << "start\thttp://127.0.0.1:9\tann\t7\t" << today << "\tabcdefgh\n";
    ASSERT_TRUE(play_today());
    // The kept start names abcdefgh, but without a server the name has to be the one worked out
    // from the date.
    EXPECT_EQ(playermob.name, daily::name_of(today));
    runtrack::finish();
    EXPECT_EQ(read_file(dir + "/cota/board.tsv").find("unsent"), std::string::npos);
    EXPECT_TRUE(problems::all().empty());
}

}  // namespace
