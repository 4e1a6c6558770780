// Recordings: the committed whole games replayed by the real program, a run
// recorded and replayed in one process, cut and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "input/keymap.h"
#include "input/mouse_internal.h"
#include "rules/gamestate.h"
#include "loop.h"
#include "playdriver.h"
#include "replayview.h"
#include "rules/rulestate.h"
#include "runs/recording.h"
#include "runs/recwriter.h"
#include "runs/recwriter_internal.h"
#include "runs/runlog.h"
#include "track/runtrack.h"
#include "runs/unfinished.h"
#include "runs/datafolder.h"
#include "shell/problems.h"
#include "shell/settings.h"
#include "scenes/fade_internal.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "support.h"
#include "rules/world.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// The path is built from the source tree, so the committed recordings are found whatever folder
// the tests are started from. The tests read these files or copy them elsewhere; none writes to
// them here.
std::string recordings() { return source_dir() + "/tests/data/recordings"; }


std::string temp_dir() {
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal. On failure the result is an empty string, which the fixture's SetUp turns
    // into a failed test.
    char tmpl[] = "/tmp/cota-recording-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}

// Binary mode keeps each byte as given, which the tests with carriage returns and half-written
// lines depend on. A file already at the path is replaced, not appended to.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What a replay has to get right: everything the rules keep about a run.
std::string state() {
    // The result is plain text, so two runs are compared with one string comparison and a failure
    // prints where they differ. Deck and pile are listed in their stored order, so a different
    // shuffle shows even when the same cards are held.
    std::ostringstream s;
    const mob& p = playermob;
    s << "floor " << dungeon_floor << " moves " << movecount << " at " << p.x << "," << p.y << " hp " << p.hp
      << "/" << p.maxhp << " lv " << p.level << " xp " << p.xp << " atk " << p.atk << " def " << p.def
      << "\ndeck";
    for (int c : cards::deck) s << " " << c;
    s << "\npile";
    for (int c : cards::playdeck) s << " " << c;
    // Monsters enter only by their number. Two states with the same count but monsters in
    // different places compare equal here.
    s << "\nmonsters " << gmobs.size() << "\n";
    for (const logentry& l : combat_log) s << l.first << " " << l.second << "\n";
    return s.str();
}

// Each test gets its own data folder and its own stream for end lines. The run tracker, the cheats
// and the environment are global to the process, so TearDown has to put them back for the next
// test.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        runtrack::reset();
        runtrack::end_line_to(&ends);
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
        // The recordings folder and the runs file are looked up under this variable, so nothing a
        // test plays lands in the user's own data. Programs started from a test inherit it and see
        // the same folder.
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        runtrack::reset();
        runtrack::enabled = 0;
        // The stream is a member of this fixture and dies with it, so the tracker must not keep
        // its address.
        runtrack::end_line_to(nullptr);
        cheats = {"cota"};
        // The folder is about to be deleted. Pointing the variable at a path that does not exist
        // keeps later code in this process from recreating it by accident.
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
        run_command("rm -rf '" + dir + "'");
    }

    // A fresh program's title, the recording replayed through the steps;
    // false when it does not finish.
    bool replay(const recording::record& r, int limit = 200000) {
        // The order matters: the state is cleared first, then the replay is armed, and only then
        // is the title reset, so the title's first frame already runs under the replay.
        reset_game_state();
        runtrack::end_line_to(&ends);
        runtrack::start_replay(r, "F");
        titlemenu::reset();
        // The limit turns a replay that never finishes into a failed check instead of an endless
        // loop. The frames are given no token, since the keys come from the recording.
        for (int i = 0; i < limit && !runtrack::replay_done(); i++) frame("");
        // A limit of 0 arms the replay and returns true without running a frame. Callers use that
        // to step the frames themselves and look at the state between them.
        return limit == 0 || runtrack::replay_done();
    }

    std::string dir;
    std::ostringstream ends;
    // The buffer is declared before the object that takes its address. Members are built in this
    // order and destroyed in reverse, so the buffer outlives its user.
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet{&sink};
};

TEST_F(Recording, CommittedGamesEndAsExpected) {
    std::ifstream list(recordings() + "/expected.tsv");
    ASSERT_TRUE(list) << "no expected.tsv";
    std::string line;
    int games = 0;
    while (std::getline(list, line)) {
        // Blank lines and lines starting with # are notes. The others hold a file name, a tab and
        // the exact line the program has to print for it.
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string file = recordings() + "/" + line.substr(0, tab);
        // Starting from -1 means a status that was never filled in cannot pass for success.
        int status = -1;
        std::string out = run_command(bin_dir() + "/cota --replay '" + file + "' --headless", &status);
        EXPECT_EQ(status, 0) << file;
        EXPECT_EQ(out, line.substr(tab + 1) + "\n") << file;
        games++;
    }
    // Without this count an emptied or shortened list would let the test pass with little or
    // nothing replayed.
    EXPECT_EQ(games, 6);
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
        // When the log grew, only the new lines are read: from 8 to 10 lines, j runs over 8 and 9.
        // When it did not grow, lines may have been pushed out at the front, so the whole log is
        // read again. A line can then be counted twice, which is enough for checks that only ask
        // for more than zero.
        for (size_t j = before < combat_log.size() ? before : 0; j < combat_log.size(); j++) {
            const std::string& t = combat_log[j].second;
            chests += t == "opened a chest";
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // text after the prefix may vary.
            cards += t.rfind("got a new card", 0) == 0;
            rests += t == "brazier: reset level";
        }
    }
    EXPECT_GT(chests, 0);
    EXPECT_GT(cards, 0);
    EXPECT_GT(rests, 0);
}

TEST_F(Recording, ARunWithRandomTokensReplaysToTheSameState) {
    // The trial number names the run and seeds the generator, so a failing trial plays the same
    // tokens again each time.
    for (unsigned trial = 1; trial <= 3; trial++) {
        reset_game_state();
        runtrack::enabled = 1;
        cheats = {"cota", "power5"};
        // What a new game inherits from an earlier one must come back on replay.
        cards::cursorpos = 2;
        // The recording's header has a cursor line and a log line for values like these. They are
        // set after reset_game_state and before the title starts the run, so that they are in
        // place when it begins.
        log_colour = 1;
        log_colour_move = 77;
        titlemenu::reset();
        ASSERT_TRUE(start_from_title("rnd" + std::to_string(trial)));
        std::mt19937 random(trial);
        const char* tokens[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "", "", "a"};
        // Once the run is over, further tokens would go to the title or the win scene and not to
        // the game, so the loop ends there. The two empty tokens let frames pass with nothing
        // pressed.
        for (int i = 0; i < 3000 && scene::current() != scene::TITLE && scene::current() != scene::WINSCENE; i++) {
            // With 3000 steps this is true at 350, 1050, 1750 and 2450, so a run that lasts has
            // the overlay opened four times at different points.
            if (i % 700 == 350) {
                // An overlay that only shows something: what it is handed,
                // the key that closes it too, is none of the run's.
                scene::add(scene::RUNSVIEW);
                for (int j = 0; j < 10; j++) frame("");
                frame("z");
                // If the overlay stayed open it would swallow the tokens that follow, and the test
                // would prove little about the game.
                ASSERT_NE(scene::current(), scene::RUNSVIEW);
            }
            frame(tokens[random() % 10]);
        }
        runtrack::finish();
        // The state has to be copied now, because the replay below starts by resetting the same
        // globals.
        std::string played = state();
        // last_run gives a bare file name, so the folder has to be put in front of it.
        std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
        runtrack::enabled = 0;
        recording::record r;
        ASSERT_EQ(recording::load(file, &r), 0) << file;
        ASSERT_TRUE(replay(r));
        EXPECT_EQ(state(), played) << "trial " << trial;
        // An end line that starts with "stopped" is what a recording without an end gives. This
        // run was finished properly, so its replay must reach a real outcome.
        EXPECT_NE(runtrack::end_line().substr(0, 7), "stopped") << runtrack::end_line();
    }
}

// A run of random tokens with power5, recorded; its file's text. `state()`
// is how it ended.
std::string record_random_run(unsigned trial, std::string* played) {
    reset_game_state();
    runtrack::enabled = 1;
    cheats = {"cota", "power5"};
    titlemenu::reset();
    // When the game does not start, the empty text makes the caller's parse fail, since an empty
    // recording is refused. No separate check is needed there.
    if (!start_from_title("ver" + std::to_string(trial))) return "";
    std::mt19937 random(trial);
    const char* tokens[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "^r", "^d", "a"};
    for (int i = 0; i < 2500 && scene::current() != scene::TITLE && scene::current() != scene::WINSCENE; i++)
        frame(tokens[random() % 10]);
    // finish comes before the file is read, so the text includes the end line. last_run then
    // describes this run.
    runtrack::finish();
    *played = state();
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    runtrack::enabled = 0;
    return read_file(file);
}

TEST_F(Recording, VersionTwoChecksEveryMoveAndIgnoresTheFadesLength) {
    for (unsigned trial = 1; trial <= 3; trial++) {
        std::string played;
        std::string text = record_random_run(trial, &played);
        recording::record r;
        ASSERT_EQ(recording::parse(text, "F", &r), 0) << trial;
        ASSERT_EQ(r.version, 2);
        int checks = 0, last = 0;
        for (const recording::entry& e : r.entries)
            if (e.kind == 'c') {
                // Each check must be exactly one move after the one before, starting at 1.
                // Together with the count below this proves that moves 1 to movecount each have
                // one check, with no gap and no double.
                EXPECT_EQ(e.move, last + 1) << "a move without its check, trial " << trial;
                last = e.move;
                checks++;
            }
        EXPECT_EQ(checks, movecount) << trial;
        ASSERT_EQ(r.entries.back().kind, 'e');
        // Fades three times as long, or four times as short: the same run.
        for (int speed : {8, 3, 32}) {
            // These are the steps of replay() written out, because the fade speeds have to be set
            // between the reset and the start.
            reset_game_state();
            fadeblack::speed = speed;
            // White fades get half the speed of black ones, as in the values put back below: 8
            // gives 4, 32 gives 16, and 3 gives 1 by integer division.
            fadewhite::speed = speed / 2;
            runtrack::end_line_to(&ends);
            runtrack::start_replay(r, "F");
            titlemenu::reset();
            for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) frame("");
            EXPECT_TRUE(runtrack::replay_done());
            // An empty sync line means that no check differed. The state comparison after it
            // covers what a check at a move might not show.
            EXPECT_EQ(runtrack::sync_line(), "") << "trial " << trial << " speed " << speed;
            EXPECT_EQ(state(), played) << "trial " << trial << " speed " << speed;
            EXPECT_EQ(runtrack::end_line().substr(0, 4), r.entries.back().token.substr(0, 4));
        }
        // The speeds are globals, so they must be put back before another trial records a run or
        // another test starts.
        fadeblack::speed = 8;
        fadewhite::speed = 4;
    }
}

TEST_F(Recording, AnEditedTokenIsNamedAtTheMoveItChanges) {
    std::string played;
    std::string text = record_random_run(7, &played);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The edits begin in the middle of the file, so a run that ended early would leave too few
    // keys to change.
    ASSERT_GT(lines.size(), 200u);
    int named = 0;
    // The count is looked at only between lines. Up to three tokens are tried on each line, so
    // named can end a little above five.
    for (size_t at = lines.size() / 2; at < lines.size() && named < 5; at++) {
        if (lines[at].compare(0, 2, "k ") != 0) continue;
        // The move the edited token leads to: the first check after it.
        int move = -1;
        // stoi stops at the first character that is not a digit, so "c 12 1 3 ..." gives 12. The
        // search ends as soon as a move is found.
        for (size_t j = at + 1; j < lines.size() && move < 0; j++)
            if (lines[j].compare(0, 2, "c ") == 0) move = std::stoi(lines[j].substr(2));
        // No check after this line means none after any later line either, so there is nothing
        // more to try.
        if (move < 0) break;
        for (const char* other : {"^u", "^l", "z"}) {
            // Putting the same token back would be no edit at all.
            if (lines[at] == std::string("k ") + other) continue;
            std::string edited;
            for (size_t j = 0; j < lines.size(); j++) edited += (j == at ? std::string("k ") + other : lines[j]) + "\n";
            recording::record r;
            ASSERT_EQ(recording::parse(edited, "F", &r), 0);
            CaptureStderr();
            ASSERT_TRUE(replay(r));
            std::string err = GetCapturedStderr();
            // A negative value means the replay never left the recording. That is right only when
            // the edit had no effect, so the final state must match.
            if (runtrack::out_of_sync_at() < 0) {
                // A token that changed nothing (a wall bumped either way).
                EXPECT_EQ(state(), played);
                continue;
            }
            EXPECT_EQ(runtrack::out_of_sync_at(), move) << lines[at] << " at line " << at + 1 << " -> " << other;
            EXPECT_EQ(err, "F: out of sync at move " + std::to_string(move) + "\n");
            // Nothing is handed after the difference: the replay stands at
            // the move that differs, or before the one it did not make.
            EXPECT_TRUE(movecount == move || movecount == move - 1) << movecount;
            named++;
        }
    }
    // This makes sure enough edits really changed the game. Otherwise the test could pass on
    // harmless edits alone.
    EXPECT_GE(named, 5);
}

// Walks to monsters and waits for their blows until the run is over.
void play_to_the_end() {
    for (int i = 0; i < 20000 && scene::current() != scene::TITLE; i++) {
        if (scene::current() != scene::GAME) {
            // The card picker waits for a choice and takes the card under the cursor with z. Other
            // scenes, such as fades, need only time, so they get empty frames.
            frame(scene::current() == scene::CARDPICKER ? "z" : "");
            continue;
        }
        std::string key = step_to_a_monster();
        // An empty key means there is no step to take towards a monster. A z is sent instead, so
        // that the game is still given something to do.
        frame(key.empty() ? "z" : key);
    }
}

TEST_F(Recording, ARunQuitResumedAndFinishedIsOneRecording) {
    // Twice quit on the way, once killed (its last line half written).
    reset_game_state();
    runtrack::enabled = 1;
    cheats = {"cota"};
    titlemenu::reset();
    ASSERT_TRUE(start_from_title("again"));
    std::mt19937 random(5);
    const char* tokens[] = {"^l", "^r", "^u", "^d", "s", "z"};
    for (int i = 0; i < 40; i++) frame(tokens[random() % 6]);
    runtrack::finish();
    const std::string file = runtrack::last_run().recording;
    const std::string path = settings::recordings_dir() + "/" + file;
    // Session 0 resumes, plays and quits; session 1 resumes, plays and is killed; session 2 only
    // resumes and leaves the run open for the play to the end. With the quit before the loop that
    // makes two quits, one kill and three resumes, the numbers checked further down.
    for (int session = 0; session < 3; session++) {
        std::string left = state();
        int moves = movecount;
        reset_game_state();
        // Clearing the tracker as well as the game makes this process stand for a newly started
        // program, which knows the run only from its file.
        runtrack::reset();
        runtrack::enabled = 1;
        cheats = {"cota", "power5"};  // the recording's words come back, not these
        titlemenu::reset();
        frame("");
        continue_run(path);
        // A state of 2 is what a run that was taken up again gives; a refused one leaves 0.
        ASSERT_EQ(runtrack::resume_state(), 2) << "session " << session;
        EXPECT_EQ(state(), left) << "session " << session;
        EXPECT_EQ(cheats, std::vector<std::string>{"cota"});
        if (session == 2) break;
        // At most 20 moves are added, within 30 frames, so that each session contributes something
        // without much risk to the run.
        for (int i = 0; i < 30 && movecount < moves + 20; i++) frame(tokens[random() % 6]);
        if (session == 0) {
            runtrack::finish();
            continue;
        }
        // Killed: no end line, and the last one cut.
        std::string text = read_file(path);
        std::string played = state();
        // A reset drops the run without writing an end line, which is how a killed game leaves its
        // file. The text was read beforehand and is written back with the cut line added.
        runtrack::reset();
        write_file(path, text + "c 99");
        // Resetting the tracker must leave the game's own state alone, since the next round
        // compares the resumed run against it.
        EXPECT_EQ(state(), played);
    }
    play_to_the_end();
    ASSERT_EQ(runtrack::last_run().outcome, "died");
    EXPECT_EQ(runtrack::last_run().recording, file);
    std::string live = state();
    // The expected line is built while the globals still describe the live game. The replay below
    // overwrites them.
    std::string end = "died floor " + std::to_string(dungeon_floor) + " level " + std::to_string(playermob.level) +
                      " moves " + std::to_string(movecount) + "\n";
    std::string text = read_file(path);
    EXPECT_EQ(text.find("cota-recording 2\n"), 0u);
    EXPECT_NE(text.find("\nend quit "), std::string::npos);
    EXPECT_EQ(text.find("c 99"), std::string::npos) << "the cut line stayed";
    // The newlines on both sides keep the word from being counted inside another line. Each search
    // begins one character after the last match, so no match is found twice.
    size_t resumes = 0;
    for (size_t at = text.find("\nresume\n"); at != std::string::npos; at = text.find("\nresume\n", at + 1)) resumes++;
    EXPECT_EQ(resumes, 3u);
    // One recording, replayed in one go, ends as the live game did.
    recording::record r;
    // The text now holds two quits and three resumes in its middle, and the reader has to take all
    // of them as one run.
    ASSERT_EQ(recording::parse(text, "F", &r), 0);
    ASSERT_TRUE(replay(r));
    EXPECT_EQ(runtrack::sync_line(), "");
    EXPECT_EQ(state(), live);
    int status = -1;
    EXPECT_EQ(run_command(bin_dir() + "/cota --replay '" + path + "' --headless", &status), end);
    EXPECT_EQ(status, 0);
    // The runs file keeps each time the run was left; the lists show it once.
    std::vector<runlog::run> runs = runlog::read(settings::runs_path());
    ASSERT_EQ(runs.size(), 3u);  // two quits and the death; the killed game left none
    // The three records share one recording and collapse into one: the outcome comes from the last
    // record and the date from the first.
    std::vector<runlog::run> once = runlog::once(runs);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].outcome, "died");
    EXPECT_EQ(once[0].date, runs[0].date);
}

TEST_F(Recording, RunsThatCannotBeContinuedAreRefusedWithOneLine) {
    // A v2 death, a v1 quit, and a v2 quit edited in its middle.
    std::string dead = dir + "/dead.rec", old = dir + "/old.rec", edited = dir + "/edited.rec";
    // Copies are used because continuing a run writes to its file, and the committed recordings
    // must stay as they are.
    run_command("cp '" + recordings() + "/v2-early-death.rec' '" + dead + "'");
    run_command("cp '" + recordings() + "/rests.rec' '" + old + "'");
    std::string text = read_file(recordings() + "/v2-rests.rec");
    // The search starts halfway, so a long stretch replays correctly before the edited key is
    // reached.
    size_t at = text.find("\nk ", text.size() / 2);
    ASSERT_NE(at, std::string::npos);
    // The position found is that of the newline before the key line. The line is taken from one
    // past it up to the next newline, without either newline.
    std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    // The replacement is chosen to differ from what is there: ^u becomes ^d, and any other key
    // becomes ^u. Both are valid tokens, so the file still parses and fails only when it is
    // replayed.
    text.replace(at + 1, line.size(), line == "k ^u" ? "k ^d" : "k ^u");
    write_file(edited, text);
    struct {
        std::string path, err;
    } rows[] = {
        {dead, dead + ": the run is over (died), it cannot be continued\n"},
        {old, old + ": a recording of version 1 cannot be continued\n"},
        {edited, edited + ": out of sync at move "},
    };
    for (const auto& row : rows) {
        reset_game_state();
        runtrack::reset();
        titlemenu::reset();
        ASSERT_TRUE(run_until_scene(scene::TITLE));
        // A letter typed into the name field leaves a trace. If the refused run had touched the
        // title, the name would no longer be just "a".
        frame("a");
        CaptureStderr();
        continue_run(row.path);
        std::string err = GetCapturedStderr();
        // Only the beginning is compared, because the move at which the edited file goes wrong is
        // not fixed here. The newline count below still holds the message to a single line.
        EXPECT_EQ(err.compare(0, row.err.size(), row.err), 0) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The title as it was: the name typed so far, nothing started.
        EXPECT_EQ(scene::current(), scene::TITLE) << row.path;
        EXPECT_EQ(playermob.name, "a");
        EXPECT_EQ(runtrack::resume_state(), 0);
        int status = -1;
        run_command(bin_dir() + "/cota --resume '" + row.path + "' 2>/dev/null", &status);
        // Status 2 means the file was turned away before any play, and 3 means that its replay
        // left the recording.
        EXPECT_EQ(status, row.path == edited ? 3 : 2) << row.path;
    }
}

TEST_F(Recording, AnEditedCheckOrEndIsNamedOnce) {
    std::string text = read_file(recordings() + "/v2-early-death.rec");
    // The last check is looked up only to confirm that the recording ends at move 30, which the
    // expected messages rely on.
    size_t last_check = text.rfind("\nc 30 "), end = text.rfind("\nend ");
    ASSERT_NE(last_check, std::string::npos);
    struct {
        size_t at;  // the first hex digit changed
        int move;
    } edits[] = {{text.rfind(' ', end - 1) + 1, 30}, {text.rfind(' ') + 1, 30}, {text.find("\nc 3 ") + 10, 3}};
    // The edits hit the hash of the last check, the hash of the end line and the hash of an early
    // check. The first two must both be reported at move 30, since the end line belongs to the
    // last move made.
    for (const auto& edit : edits) {
        std::string edited = text;
        // The new character is still a hex digit, so the parser accepts the line and the
        // difference shows only when the hash is compared during the replay.
        edited[edit.at] = edited[edit.at] == '0' ? '1' : '0';
        recording::record r;
        ASSERT_EQ(recording::parse(edited, "F", &r), 0);
        CaptureStderr();
        ASSERT_TRUE(replay(r));
        EXPECT_EQ(GetCapturedStderr(), "F: out of sync at move " + std::to_string(edit.move) + "\n");
        EXPECT_EQ(ends.str(), "") << "an end line after the difference";
        // The stream is shared by all rounds, so it is emptied to keep one failure from spoiling
        // the next round.
        ends.str("");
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
            // The distance is counted in columns plus rows, so the real walk around walls can be
            // longer but not shorter.
            int d = std::abs(x - playermob.x) + std::abs(y - playermob.y);
            // The tests are ordered so that the path search runs only for explored, walkable cells
            // that would beat the best so far.
            if (fogofwar[y][x] != FOG_UNEXPLORED && tile_walkable(gmap[y][x]) && d > best &&
                !mouse::step_to(x, y).empty())
                best = d, tx = x, ty = y;
        }
    // Three steps or more make the click a real journey. The check also rules out that no cell was
    // found and tx and ty are still -1.
    ASSERT_GE(best, 3);
    userinput in;
    in.clicked = in.pressed = 1;
    // A tile is 12 pixels wide, and 6 more reach its middle. A target 3 columns right of the
    // camera is clicked at 3 * 12 + 6 = 42.
    in.click_x = (tx - display::camera.x) * 12 + 6;
    in.click_y = (ty - display::camera.y) * 12 + 6;
    frame_with(in, 0);
    // The click only starts the journey, and each frame carries it on. The cap ends the loop if it
    // never arrives.
    for (int i = 0; i < 2000 && mouse::busy(); i++) frame("");
    ASSERT_GE(movecount, 3);
    userinput f4;
    f4.command = keymap::LEAVE;
    f4.pressed = 1;
    frame_with(f4, 0);
    // The leave command asks first, and this z answers the question.
    frame("z");
    // The game scene is gone from the stack and only the fade back to the title is left, so the
    // run has really been left and its end written.
    ASSERT_EQ(scene::scenestack, (std::vector<int>{scene::TITLE, scene::FADEBLACK}));
    std::string played = state();
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    runtrack::enabled = 0;
    recording::record r;
    ASSERT_EQ(recording::load(file, &r), 0) << file;
    // Arrows only, one a move, and the end a quit.
    int arrows = 0;
    // A mouse journey is stored as the arrow keys it amounts to, not as a click. The sum can equal
    // movecount only if each move is there as an arrow.
    for (const recording::entry& e : r.entries)
        if (e.kind == 'k') arrows += e.token == "^l" || e.token == "^r" || e.token == "^u" || e.token == "^d";
    EXPECT_EQ(arrows, movecount);
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries.back().kind, 'e');
    EXPECT_EQ(r.entries.back().token, "quit");
    ASSERT_TRUE(replay(r));
    EXPECT_EQ(state(), played);
    // The count of arrows stands in for the moves, which ties the end line to the keys in the
    // file.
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
    // The replay is only armed here, because the loop below needs to read the state after each
    // frame.
    ASSERT_TRUE(replay(whole, 0));
    std::vector<std::string> after;
    for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) {
        frame("");
        int f = run_frame();
        // The run's frame number is negative while no run is going on, as on the title, and those
        // frames have no place in the list.
        if (f >= 0) {
            // The list is indexed by the run's own frame number, so an entry's frame can be used
            // directly to look up the state it should lead to.
            after.resize(f + 1);
            after[f] = state();
        }
    }
    for (size_t cut = 5; cut < lines.size(); cut++) {  // past the five header lines
        std::string part;
        for (size_t i = 0; i < cut; i++) part += lines[i];
        // Half of the next line is added without its newline: "k 12 ^r" keeps only "k 12". The
        // reader has to drop such a tail without complaint.
        part += lines[cut].substr(0, lines[cut].size() / 2);  // a line half written
        recording::record r;
        ASSERT_EQ(recording::parse(part, "cut", &r), 0) << "cut at line " << cut;
        ASSERT_TRUE(replay(r)) << "cut at line " << cut;
        // This is a version 1 file, whose entries carry frame numbers. The replay of the part has
        // to stop in the state the whole run had after the last frame kept, or after frame 0 if no
        // entry was left.
        size_t last = r.entries.empty() ? 0 : r.entries.back().frame;
        ASSERT_LT(last, after.size());
        EXPECT_EQ(state(), after[last]) << "cut at line " << cut;
    }
}

// One row of a table of damaged files, run through check() below.
struct case_row {
    std::string text;
    std::string err;  // empty: the file is good
};

// Reads `text`: good with nothing said, or refused with `err` and nothing
// half-read.
void check(const std::string& text, const std::string& err) {
    recording::record rec;
    // The record starts out with something in it, so a failed parse has to clear it actively to
    // pass.
    rec.name = "left over";
    CaptureStderr();
    int status = recording::parse(text, "F", &rec);
    // The whole error output is compared, so a second message, or any message for a good file,
    // fails as well.
    EXPECT_EQ(GetCapturedStderr(), err) << text;
    EXPECT_EQ(status, err.empty() ? 0 : 2) << text;
    if (!err.empty()) {
        EXPECT_TRUE(rec.name.empty() && rec.entries.empty()) << "half-read: " << text;
    }
}

TEST_F(Recording, TheReportOfAGameIsTheSameFromEitherVersion) {
    // Each game is committed twice, once in either version, and the two files differ only by the
    // v2- prefix in their names.
    for (const char* game : {"early-death", "victory", "rests"}) {
        int status1 = -1, status2 = -1;
        std::string v1 = run_command(bin_dir() + "/cota --report '" + recordings() + "/" + game + ".rec'", &status1);
        std::string v2 = run_command(bin_dir() + "/cota --report '" + recordings() + "/v2-" + game + ".rec'", &status2);
        EXPECT_EQ(status1, 0) << game;
        EXPECT_EQ(status2, 0) << game;
        EXPECT_EQ(v1, v2) << game;
        // The two outputs could be equal by both being empty or both being an error. This check
        // makes sure they are reports.
        EXPECT_EQ(v2.find("cota run report\nname        "), 0u) << v2;
    }
    std::string early = run_command(bin_dir() + "/cota --report '" + recordings() + "/v2-early-death.rec'");
    for (const char* line : {"\nname        doomed\n", "\noutcome     died\n", "\nkiller      cakey\n",
                             "\nmoves       30\n", "\nfloor 1 as seen\n"})
        EXPECT_NE(early.find(line), std::string::npos) << line;
    // A recording that is not the game's names its move, and prints no report.
    std::string text = read_file(recordings() + "/v2-victory.rec");
    size_t at = text.find("\nc 5 ");
    ASSERT_NE(at, std::string::npos);
    // The search from at + 6 finds the space after the floor number, and the character behind it
    // is the level. It is marked with an x first, so the next statement can find it between its
    // spaces.
    text.replace(text.find(' ', at + 6) + 1, 1, "x");  // the level of move 5
    // With 9 in place of the x the line is well formed again, so the reader accepts it and the
    // wrong level is found only when the game is replayed.
    text.replace(text.find(" x ", at), 3, " 9 ");
    write_file(dir + "/edited.rec", text);
    int status = -1;
    // The error output goes to a file and only the standard output is returned, which has to stay
    // empty: no part of a report may appear before the difference is found.
    EXPECT_EQ(run_command(bin_dir() + "/cota --report '" + dir + "/edited.rec' 2>" + dir + "/err", &status), "");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(read_file(dir + "/err"), dir + "/edited.rec: out of sync at move 5\n");
    EXPECT_EQ(run_command(bin_dir() + "/cota --report '" + dir + "/none.rec' 2>/dev/null", &status), "");
    EXPECT_EQ(status, 2);
}

TEST(RecordingFile, DamagedLinesAndVersions) {
    const std::string head = "cota-recording 1\nargs cota power5\nname hero\ncursor 0\nlog 1 12\n";
    // In the row with the binary header the literal is split after \x7f. A hex escape takes in
    // every hex digit that follows, and the E would otherwise become part of it.
    const case_row rows[] = {
        {head + "s 0 17\nk 3 ^r\nk 4 z\nend 4 died\n", ""},
        {head + "k 3 ^r\nk 4 z", ""},  // cut in its last line
        {"", "F: empty recording\n"},
        {"cota-recording 3\n" + head.substr(17), "F:1: unknown recording version '3'\n"},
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
    for (const case_row& r : rows) check(r.text, r.err);
}

TEST(RecordingFile, DamagedLinesOfVersionTwo) {
    const std::string head = "cota-recording 2\nargs cota\nname hero\ncursor 0\nlog 0 0\n";
    const std::string run = head + "s 17\nk ^r\nc 1 1 1 0000abcd\nk z\nc 2 2 1 ffffffff\n";
    const case_row rows[] = {
        {run + "end died 2 12345678\n", ""},
        {run + "end quit 2 12345678\nresume\nk ^l\nc 3 2 1 00000000\n", ""},
        {run + "resume\nresume\nk z\n", ""},  // killed twice
        {run + "k ^r\nc 3 2 1 0000", ""},      // cut in its last line
        {head + "end quit 0 00000000\n", ""},  // quit before the first move
        {head + "k 5 ^r\n", "F:6: not an entry: k 5 ^r\n"},
        {head + "k ^R\n", "F:6: bad key token '^R'\n"},
        {head + "s x\n", "F:6: bad seed 'x'\n"},
        {head + "c 0 1 1 00000000\n", "F:6: move 0 does not follow move 0\n"},
        {run + "c 2 2 1 00000000\n", "F:11: move 2 does not follow move 2\n"},
        {head + "c 1 0 1 00000000\n", "F:6: bad floor '0'\n"},
        {head + "c 1 1 x 00000000\n", "F:6: bad level 'x'\n"},
        {head + "c 1 1 1 0000000g\n", "F:6: bad hash '0000000g'\n"},
        {head + "c 1 1 1 123\n", "F:6: bad hash '123'\n"},
        {head + "c 1 1 1\n", "F:6: not an entry: c 1 1 1\n"},
        {run + "end lost 2 00000000\n", "F:11: unknown outcome 'lost'\n"},
        {run + "end died 1 00000000\n", "F:11: the end at move 1, the last check at move 2\n"},
        {run + "end died 2 00000000\nk z\n", "F:12: a line after the end of the run\n"},
        {run + "end won 2 00000000\nresume\n", "F:12: a line after the end of the run\n"},
        {run + "end quit 2 00000000\nk z\n", "F:12: a line after the end of the run, not 'resume'\n"},
        {run + "resume 1\n", "F:11: not an entry: resume 1\n"},
    };
    for (const case_row& r : rows) check(r.text, r.err);
}

TEST(RecordingFile, VersionTwoWritesBackAsRead) {
    recording::record r;
    // Floor, level and move are different numbers here (3, 2 and 1), so values that were swapped
    // on the way would show.
    const std::string text = "cota-recording 2\nargs cota\nname hero\ncursor 1\nlog 1 3\ns 17\nk ^r\n"
                             "c 1 3 2 0a0b0c0d\nend quit 1 ffffffff\nresume\nk z\nend died 1 00000001\n";
    ASSERT_EQ(recording::parse(text, "F", &r), 0);
    EXPECT_EQ(r.version, 2);
    // The text is put together again from the header and the single lines. It must match byte for
    // byte, so nothing may be lost, reordered or written in another form, leading zeros of the
    // hashes included.
    std::string back = recording::header(r);
    for (const recording::entry& e : r.entries) back += recording::line(e, r.version);
    EXPECT_EQ(back, text);
    // A run that ended in death is over, so there is nothing left to continue and the answer is
    // empty.
    EXPECT_EQ(recording::unfinished(r), "");
    int moves = 0, floor = 0, level = 0;
    // The position comes from the last check in the file. The key after the resume has no check of
    // its own and does not count as a move.
    recording::last_standing(r, &moves, &floor, &level);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(floor, 3);
    EXPECT_EQ(level, 2);
    struct {
        const char* tail;
        const char* left;
    } ends[] = {{"", "cut"}, {"end quit 1 ffffffff\n", "quit"}, {"end won 1 ffffffff\n", ""},
                {"end quit 1 ffffffff\nresume\n", "cut"}};
    for (const auto& e : ends) {
        // Everything from the first end line on is replaced by the row's tail. A file without an
        // end and one that stops after a resume both count as cut, since neither says how the last
        // session was left.
        ASSERT_EQ(recording::parse(text.substr(0, text.find("end")) + e.tail, "F", &r), 0) << e.tail;
        EXPECT_EQ(recording::unfinished(r), e.left) << e.tail;
    }
}

TEST(RecordingFile, WordsWithSpacesComeBack) {
    recording::record r;
    // Spaces separate the words on the args line, and a stray % makes a word invalid. A word that
    // contains either of them must still come back unchanged.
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
    // This test does not use the fixture, so it makes its own folder and has to remove it at the
    // end.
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
        // Each bad file is tried with and without --headless, because both ways of starting have
        // to refuse it before anything else happens.
        for (const char* extra : {"", " --headless"}) {
            int status = 0;
            std::string out =
                run_command(bin_dir() + "/cota --replay '" + r.file + "'" + extra + " 2>" + dir + "/err", &status);
            EXPECT_EQ(status, 2) << r.file;
            // Output here would mean that the program had begun to draw or to replay before it had
            // read the whole file.
            EXPECT_EQ(out, "") << "started anyway: " << r.file;
            EXPECT_EQ(read_file(dir + "/err"), r.err);
        }
    }
    run_command("rm -rf '" + dir + "'");
}

}  // namespace

namespace {

// The whole lines of `text` and the move of the last check among them (0
// before the first).
int last_whole_move(const std::string& text) {
    int move = 0;
    size_t start = 0;
    // The new start is set inside the search for the next newline, so each pass looks at the line
    // between start and nl. A tail without a newline is never looked at: after "c 1 ...", "k z"
    // and a cut "c 2" the answer is 1.
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start = nl + 1))
        if (text.compare(start, 2, "c ") == 0) move = std::stoi(text.substr(start + 2));
    return move;
}

// A cut that lost part of a move: a line half written, or whole lines of a
// move after its last check (keys, a rest's seed; not the start's seed).
bool cut_in_a_move(const std::string& text) {
    if (!text.empty() && text.back() != '\n') return true;
    // The search starts before the final newline, so it finds the one that ends the line before
    // the last. The last line is then what lies between the two.
    size_t last = text.rfind('\n', text.size() - 2);
    std::string line = text.substr(last + 1, text.size() - last - 2);
    // A key line at the end has no check after it, so its move is incomplete. A seed line counts
    // only if a key came before it, because the first seed belongs to the start of the run and not
    // to a move.
    return line.compare(0, 2, "k ") == 0 || (line.compare(0, 2, "s ") == 0 && text.find("\nk ") < last);
}

}  // namespace

TEST_F(Recording, EveryCutOfARealRecordingResumesAndReplaysToItsMove) {
    const std::string plain = read_file(recordings() + "/v2-rests.rec");
    // The same run as a day's: its header has one line more.
    std::string day = plain;
    // The line goes directly before the cursor line. The + 1 steps over the newline that is part
    // of the search text.
    day.insert(day.find("\ncursor ") + 1, "daily 2026-12-21\n");
    const struct {
        const char* what;
        std::string text;
        int header_lines;
    } cases[] = {{"ordinary", plain, 5}, {"daily", day, 6}};
    for (const auto& c : cases) {
        const std::string& text = c.text;
        recording::record whole;
        ASSERT_EQ(recording::parse(text, "F", &whole), 0);
        // The rules' hash where the straight replay settles at each move.
        std::vector<uint32_t> at;
        ASSERT_TRUE(replay(whole, 0));
        for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) {
            frame("");
            int m = replayview::settled();
            // A hash is kept only when the settled move is the next one expected. Each move is
            // therefore stored once, at the first frame it settles, and at[m] is the hash for move
            // m.
            if (m >= 0 && static_cast<size_t>(m) == at.size()) at.push_back(rulestate::hash());
        }
        // The run has 281 moves, and the state before the first one counts as move 0.
        ASSERT_EQ(at.size(), 282u) << c.what;
        // Every line end past the header, and a sample of bytes in between.
        std::vector<size_t> cuts;
        size_t header = 0;
        // Each pass moves one line further, so header ends up as the byte offset of the first
        // entry.
        for (int i = 0; i < c.header_lines; i++) header = text.find('\n', header) + 1;
        // Starting one byte early finds the newline that ends the header. The first cut therefore
        // leaves the header alone, with no entry at all.
        for (size_t nl = text.find('\n', header - 1); nl != std::string::npos; nl = text.find('\n', nl + 1))
            cuts.push_back(nl + 1);
        // These cuts mostly land inside lines. They begin 3 bytes into the first entry and go on
        // in steps of 61, so they fall at many different places in a line.
        for (size_t b = header + 3; b < text.size(); b += 61) cuts.push_back(b);
        const std::string path = settings::recordings_dir() + "/cut.rec";
        // No run has been recorded yet in this test's data folder, so the recordings folder must
        // be made before a file can be written there.
        ASSERT_EQ(datafolder::make(settings::recordings_dir()), 0);
        int said = 0;
        for (size_t cut : cuts) {
            const std::string part = text.substr(0, cut);
            const int move = last_whole_move(part);
            const std::string where = std::string(c.what) + " cut at byte " + std::to_string(cut) + " (move " +
                                      std::to_string(move) + ")";
            bool ended = part.size() == text.size();
            // Cut in the start's seed, the run starts from seed 0 (but the same
            // one every time).
            const uint32_t hash = part.find('\n', header) != std::string::npos ? at[move] : 0;
            // Replayed: to its last whole move.
            recording::record r;
            ASSERT_EQ(recording::parse(part, "F", &r), 0) << where;
            CaptureStderr();
            ASSERT_TRUE(replay(r)) << where;
            EXPECT_EQ(GetCapturedStderr(), "") << where;
            EXPECT_EQ(movecount, move) << where;
            // Zero stands for no hash to compare with. It is used when the cut falls before the
            // end of the first entry, where the starting seed was lost and the dungeon is a
            // different one.
            if (hash) {
                EXPECT_EQ(rulestate::hash(), hash) << where;
            }
            // Only the uncut text has its end line, so only there may the replay report a quit.
            // All other cuts must say that the replay stopped.
            EXPECT_EQ(runtrack::end_line().substr(0, 8), ended ? "quit flo" : "stopped ") << where;
            // Continued: from there, said once when the cut took part of a move.
            write_file(path, part);
            // The game and the tracker are cleared after the replay, so the continued run depends
            // on the file alone.
            reset_game_state();
            runtrack::reset();
            runtrack::enabled = 1;
            titlemenu::reset();
            frame("");
            CaptureStderr();
            continue_run(path);
            std::string err = GetCapturedStderr();
            ASSERT_EQ(runtrack::resume_state(), 2) << where << ": " << err;
            EXPECT_EQ(movecount, move) << where;
            if (hash) {
                EXPECT_EQ(rulestate::hash(), hash) << where;
            }
            std::string told = cut_in_a_move(part) ? path + ": the recording was cut in the middle of a move; the run goes "
                                                            "on from move " + std::to_string(move) + "\n"
                                                   : "";
            EXPECT_EQ(err, told) << where;
            said += !told.empty();
            // Played on and left, it keeps every whole move it had (all of it,
            // end line too, when it was left whole): what was sent of it
            // before is the beginning of what is sent now.
            size_t last_check = part.rfind("\nc ");
            size_t kept = ended ? part.size()
                          : last_check == std::string::npos || last_check + 1 < header
                              ? header
                              : part.find('\n', last_check + 1) + 1;
            // One more token is played before the run is left, so that the file is really added to
            // and not just reopened.
            frame("z");
            runtrack::finish();
            runtrack::enabled = 0;
            std::string left = read_file(path);
            EXPECT_EQ(left.compare(0, kept, part, 0, kept), 0) << where;
            // And it replays to the new end.
            ASSERT_EQ(recording::parse(left, "F", &r), 0) << where;
            ASSERT_TRUE(replay(r)) << where;
            EXPECT_EQ(runtrack::sync_line(), "") << where;
            // The line from the replay is compared with what the tracker noted when the live run
            // was left, so the joined file has to lead to the same outcome, floor, level and move
            // count.
            EXPECT_EQ(runtrack::end_line(), runtrack::last_run().outcome + " floor " +
                                                std::to_string(runtrack::last_run().floor) + " level " +
                                                std::to_string(runtrack::last_run().level) + " moves " +
                                                std::to_string(movecount))
                << where;
        }
        // The message about a cut move is needed for a large share of the cuts. This makes sure it
        // was in fact tested and that the expected text was not empty throughout.
        EXPECT_GT(said, 200) << c.what;
    }
}

namespace {
// Another game, as a child process that claims the recording at `path` and
// holds it until it is killed: its process, or -1 when its claim failed.
pid_t claimed_elsewhere(const std::string& path) {
    // The pipe lets the child report the result of its claim. The parent waits in read until then,
    // so the caller never tests the lock before it is held.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        char c = recwriter::claim(path) == 0 ? 'y' : 'n';
        // The child leaves with _exit, not exit, so it does not run the test program's exit
        // handlers or write out its buffered output a second time.
        if (write(ready[1], &c, 1) != 1) _exit(1);
        // The child sleeps here with the claim still held. The caller has to kill it and wait for
        // it.
        pause();
        _exit(0);
    }
    char c = 0;
    // When fork failed there is no one to write to the pipe, so the test on child comes first and
    // read is not called.
    bool held = child > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    close(ready[1]);
    if (!held && child > 0) {
        kill(child, SIGKILL);
        // Waiting after the kill collects the dead child, so no process entry is left behind.
        waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}
}  // namespace

TEST_F(Recording, OneGameAtATimePlaysARecording) {
    const std::string recs = settings::recordings_dir(), path = recs + "/20261221-070000-knight.rec";
    // Neither command prints anything when it succeeds, so an empty result is the sign that the
    // copy is in place.
    ASSERT_EQ(run_command("mkdir -p '" + recs + "' && cp '" + recordings() + "/v2-rests.rec' '" + path + "'"), "");
    const std::string before = read_file(path);
    reset_game_state();
    runtrack::enabled = 1;
    titlemenu::reset();
    frame("");
    continue_run(path);
    ASSERT_EQ(runtrack::resume_state(), 2);
    // One frame is played after the resume, so the file is claimed by a game in progress and not
    // only by one that has just opened it.
    frame("z");
    // A second game and then two more at once: each refused with one line.
    const std::string refused = path + ": the run is being played by another game\n";
    for (const char* games : {"1", "2"}) {
        std::string err = dir + "/err";
        // For two games, this ends the first command with its own error file, puts it in the
        // background and starts a second one. For one game it is empty, and the command line below
        // runs a single program.
        std::string both = std::string(games) == "1" ? "" : " 2>" + err + "2 & " + bin_dir() + "/cota --resume '" + path + "'";
        int status = -1;
        // The exit status of the program in the foreground is saved to a file by echo, because the
        // status of the whole subshell is that of wait. The wait keeps the error file of the
        // background game from being read too early.
        run_command("(" + bin_dir() + "/cota --resume '" + path + "'" + both + " 2>" + err + "; echo $? >" + err +
                        "s; wait) >/dev/null",
                    &status);
        EXPECT_EQ(read_file(err), refused) << games;
        EXPECT_EQ(read_file(err + "s"), "2\n") << games;
        if (std::string(games) == "2") {
            EXPECT_EQ(read_file(err + "2"), refused);
        }
    }
    // Without a FILE, and F3: the recording being played is not offered.
    int status = -1;
    EXPECT_EQ(run_command(bin_dir() + "/cota --resume 2>&1", &status), "cota: no unfinished run to continue\n");
    EXPECT_EQ(status, 2);
    // The list leaves out a recording that is being played, even when the game playing it is the
    // one that asks.
    EXPECT_TRUE(unfinished::list(recs).empty());
    runtrack::finish();
    runtrack::enabled = 0;
    // Left, it is there to be continued again: one record for the run.
    ASSERT_EQ(unfinished::list(recs).size(), 1u);
    std::vector<runlog::run> runs = runlog::read(settings::runs_path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].recording, "20261221-070000-knight.rec");
    // What was there before the session must still be the beginning of the file: continuing adds
    // to a recording and changes nothing already in it.
    EXPECT_EQ(read_file(path).compare(0, before.size(), before), 0);
    // The lock of a game that is killed goes with it.
    pid_t child = claimed_elsewhere(path);
    ASSERT_GT(child, 0);
    // The claim returns its message without a newline, so the newline at the end of the expected
    // text is taken off.
    EXPECT_EQ(runtrack::claim(path), refused.substr(0, refused.size() - 1));
    EXPECT_TRUE(unfinished::list(recs).empty());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The system drops a flock when the process that holds it dies, so no clean-up by the killed
    // game is needed before the claim succeeds.
    EXPECT_EQ(runtrack::claim(path), "");
    runtrack::unclaim();
    EXPECT_EQ(unfinished::list(recs).size(), 1u);
}

namespace {
// flock as a file system without locks answers it.
int no_flock(int, int) {
    // A failing lock call returns -1 with the reason in errno. ENOLCK says that no locks are
    // available, which is different from the lock being held by someone else.
    errno = ENOLCK;
    return -1;
}
}  // namespace

TEST_F(Recording, WithoutFlockALockFileHoldsTheRunAndAKilledGamesIsTakenOver) {
    const std::string recs = settings::recordings_dir(), path = recs + "/20261221-070000-knight.rec";
    const std::string lock = path + ".lock";
    ASSERT_EQ(run_command("mkdir -p '" + recs + "' && cp '" + recordings() + "/v2-rests.rec' '" + path + "'"), "");
    // The replacement is set before the child is forked, so both processes have it and both use
    // the lock file.
    recwriter::lock_call = no_flock;
    // The array is zeroed and one byte less than its size is offered, so the name ends in a zero
    // even if it was cut to fit.
    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string refused = path + ": the run is being played by another game (" + lock + ": ";
    // Another game of this host holds it while it lives, and not after.
    pid_t child = claimed_elsewhere(path);
    ASSERT_GT(child, 0);
    // The lock file holds the host's name and the process id of the holder on one line, and the
    // refusal quotes that line.
    const std::string theirs = std::string(host) + " " + std::to_string(child);
    EXPECT_EQ(read_file(lock), theirs + "\n");
    EXPECT_EQ(runtrack::claim(path), refused + theirs + ")");
    EXPECT_TRUE(unfinished::list(recs).empty());
    kill(child, SIGKILL);
    // The child must be collected before the next check, because the process id of a dead child
    // still exists until its parent has waited for it.
    waitpid(child, nullptr, 0);
    // SIGKILL gave the child no chance to remove its lock file. The run is offered all the same,
    // because the process named in it no longer exists.
    EXPECT_EQ(unfinished::list(recs).size(), 1u);
    EXPECT_EQ(runtrack::claim(path), "");
    // Taking over replaces the dead game's line with this process's own, so other games see the
    // new holder.
    EXPECT_EQ(read_file(lock), std::string(host) + " " + std::to_string(getpid()) + "\n");
    EXPECT_EQ(unfinished::list(recs).size(), 1u) << "this game's own lock keeps nothing from it";
    runtrack::unclaim();
    EXPECT_FALSE(std::ifstream(lock).good()) << "let go, the lock file goes";
    // Lock files of other kinds: another host's is never guessed at; one
    // half written by a game killed as it made it is no one's.
    const struct {
        const char* text;
        bool held;
    } files[] = {{"elsewhere.example 1\n", true}, {"elsewhere.example 999999999\n", true}, {"", false}, {"half", false}};
    // A complete line from another host holds the run whatever its number is, since process ids of
    // other machines cannot be looked up here. An empty file or one without a full line does not
    // hold it.
    for (const auto& f : files) {
        std::ofstream(lock) << f.text;
        std::string said = runtrack::claim(path);
        EXPECT_EQ(said, f.held ? refused + std::string(f.text).substr(0, std::string(f.text).size() - 1) + ")" : "")
            << f.text;
        // This follows a refused claim as well as a granted one. After a refusal it must leave the
        // other game's file alone, and after a granted claim it removes the lock, which the next
        // line checks.
        runtrack::unclaim();
        EXPECT_EQ(std::ifstream(lock).good(), f.held) << f.text;
        std::remove(lock.c_str());
    }
    // The pointer is global to the process, so the real call is put back for the tests that
    // follow.
    recwriter::lock_call = ::flock;
}

TEST_F(Recording, RecordingsWithWindowsLineEndsReadAsWithUnixOnes) {
    const std::string recs = settings::recordings_dir();
    ASSERT_EQ(datafolder::make(recs), 0);
    // One recording of each version is used, because the entries of the two versions are read in
    // different forms.
    for (const char* game : {"v2-rests", "rests"}) {
        std::string text = read_file(recordings() + "/" + game + ".rec"), crlf;
        for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        const std::string path = recs + "/" + game + ".rec";
        write_file(path, crlf);
        recording::record lf, got;
        ASSERT_EQ(recording::parse(text, "F", &lf), 0);
        CaptureStderr();
        // The streamed part is evaluated only when the assertion fails, so the captured text is
        // still there for the check on the next line.
        ASSERT_EQ(recording::load(path, &got), 0) << GetCapturedStderr();
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(got.args, lf.args);
        EXPECT_EQ(got.name, lf.name);
        ASSERT_EQ(got.entries.size(), lf.entries.size());
        // Entries are compared by the line they would be written as, which covers all their fields
        // at once. A carriage return left at the end of a token would show up here.
        for (size_t i = 0; i < got.entries.size(); i++)
            ASSERT_EQ(recording::line(got.entries[i], got.version), recording::line(lf.entries[i], lf.version)) << i;
        std::vector<std::string> args;
        // The command-line words are also read on their own, by a second function that has to cope
        // with the carriage returns itself.
        EXPECT_EQ(recording::args_of(path, &args), 0);
        EXPECT_EQ(args, lf.args);
    }
    // The unfinished one is offered, and continues.
    std::vector<unfinished::run> runs = unfinished::list(recs);
    // Both files are in the folder, but the version 1 recording cannot be continued, so only the
    // other one is offered.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].file, "v2-rests.rec");
    EXPECT_EQ(runs[0].moves, 281);
}

// A recording of `entries` entries (keys, or checks of seven-digit moves
// while `bytes` allow) whose file is then `bytes` long, written as a run's.
std::string write_through_recwriter(const std::string& dir, const std::string& args_word, int entries,
                                    long long bytes) {
    recording::record head;
    head.args = {"cota", args_word};
    head.name = "full";
    // The time 0 gives the recording a name that starts with 19700101-000000, so the test can
    // state the file name in advance.
    if (recwriter::open(dir, 0, head) != 0) return "";
    // The size is counted along with the writer's own output, starting with the header, so that
    // the file comes out at the exact length asked for.
    long long size = static_cast<long long>(recording::header(head).size());
    const long long check_line = 27;  // "c 1000000 999 999 00000000\n"
    int move = 1000000;
    for (int i = 0; i < entries; i++) {
        long long left = bytes - size;
        // A check is written only while there is room for it and another like it, with 4 bytes set
        // aside for each entry still to come. This keeps the number of entries and the number of
        // bytes reachable together.
        if (left >= 2 * check_line + 4 * (entries - i)) {
            recwriter::check(move++, 999, 999, 0);
            size += check_line;
        } else {
            // The rest in keys of 4 to 15 bytes.
            long long len = left - 4 * (entries - i - 1);
            // This entry takes what is left after 4 bytes for each later one. With 20 bytes left
            // and three entries to write, the lengths are 12, 4 and 4.
            len = len > 15 ? 15 : len < 4 ? 4 : len;
            // A line "k z" with its newline is 4 bytes. Any longer one is "k ^" plus letters and
            // the newline, so len - 4 letters make it exactly len bytes.
            recwriter::key(len == 4 ? "z" : "^" + std::string(static_cast<size_t>(len - 4), 'a'));
            size += len;
        }
    }
    return recwriter::name();
}

TEST_F(Recording, TheWriterStopsWhereTheReaderWould) {
    const std::string recs = dir + "/recs", name = "19700101-000000-full.rec", file = recs + "/" + name;
    // With this many letters the args line is exactly as long as the limit allows, not counting
    // its newline. The last row adds one letter to go past it.
    const std::string args_line_room = std::string(recording::LINE_LENGTH_MAX - std::string("args cota ").size(), 'w');
    struct {
        std::string word;  // the second command-line word
        int entries;
        long long bytes;
        std::string said;  // one past the limit
    } rows[] = {
        {"power5", recording::ENTRIES_MAX, 4LL * recording::ENTRIES_MAX + 100,
         "a recording holds at most 250000 keys, seeds and checks"},
        {"power5", 160000, recording::FILE_LIMIT, "a recording holds at most 4 MB"},
        {args_line_room, 10, 1000, ""},
        {args_line_room + "w", 10, 1000, "a recording holds no line longer than 16 kB"},
    };
    for (const auto& row : rows) {
        // The list of problems is emptied for each row, because the checks below compare it with
        // this row's single warning.
        problems::reset();
        run_command("rm -rf '" + recs + "'");
        CaptureStderr();
        std::string made = write_through_recwriter(recs, row.word, row.entries, row.bytes);
        std::string err = GetCapturedStderr();
        const std::string warning = "cota: " + name + ": " + row.said + "; the run goes on unrecorded";
        recording::record r;
        // Only the row with the overlong word gets here. Its header cannot be written, so the run
        // has no file at all, while the other limits are reached in the middle of a file.
        if (row.word.size() > args_line_room.size()) {
            // Not one line of the run could be kept: no recording.
            EXPECT_EQ(err, warning + "\n");
            EXPECT_EQ(made, "");
            EXPECT_EQ(run_command("ls '" + recs + "'"), "");
            EXPECT_EQ(problems::all(), std::vector<std::string>{warning});
            continue;
        }
        // At the limit: all of it written and read.
        EXPECT_EQ(err, "") << row.said;
        EXPECT_EQ(made, name);
        ASSERT_EQ(recording::load(file, &r), 0) << row.said;
        EXPECT_EQ(r.entries.size(), static_cast<size_t>(row.entries)) << row.said;
        if (row.bytes == recording::FILE_LIMIT) {
            // The length of the file on disk is checked too, which shows that the byte count kept
            // by the helper agrees with what was written.
            EXPECT_EQ(std::stoll(run_command("stat -c %s '" + file + "'")), recording::FILE_LIMIT);
        }
        if (row.said.empty()) {
            // This row has no limit to go past. The writer is still open and has to be cleared
            // before the next row opens it again.
            recwriter::reset();
            continue;
        }
        // One past: not written, said once; the run goes on, and the
        // recording keeps what it had.
        const std::string at_limit = read_file(file);
        CaptureStderr();
        recwriter::key("z");
        // The second key must not bring a second warning. The writer has to remember that it
        // stopped.
        recwriter::key("z");
        // The name is still returned at the end, so the run can be listed with the recording it
        // has, but no end line is added.
        EXPECT_EQ(recwriter::end("quit", 0, 0), name);
        EXPECT_EQ(GetCapturedStderr(), warning + "\n");
        EXPECT_EQ(problems::all(), std::vector<std::string>{warning});
        EXPECT_EQ(read_file(file), at_limit);
        // And the reader refuses what the writer held back.
        write_file(file, at_limit + "k z\n");
        CaptureStderr();
        // Writer and reader have to agree on the limit. If the writer allowed one entry more than
        // the reader, a long run would produce a file that could not be replayed.
        EXPECT_EQ(recording::load(file, &r), 2) << row.said;
        EXPECT_NE(GetCapturedStderr(), "");
    }
}
