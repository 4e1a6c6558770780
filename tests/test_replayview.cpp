// The replay viewer: seeks both ways land where a straight replay stands,
// its keys and bar, a replay that leaves its recording, and taking over.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/floorcheck.h"
#include "playdriver.h"
#include "render_fixture.h"
#include "draw/text.h"
#include "input/keymap.h"
#include "replayview.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/rulestate.h"
#include "runs/follow.h"
#include "runs/recording.h"
#include "track/runtrack.h"
#include "track/snapshot.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/audio.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support.h"

namespace {

std::string recordings() { return source_dir() + "/tests/data/recordings"; }

// A failed read is only reported here: gtest's ASSERT macros return without a value, so they
// cannot stand in a function that returns a record. The caller goes on with whatever the record
// holds.
recording::record load(const std::string& file) {
    recording::record r;
    EXPECT_EQ(recording::load(recordings() + "/" + file, &r), 0) << file;
    return r;
}

// What a replay must get right of a run, as text.
std::string state() {
    // Written as text so that a failed comparison shows both runs side by side. Of the monsters
    // only the number goes in, so two runs that differ in where a monster stands still compare
    // equal here; the seek test compares whole snapshots instead.
    std::ostringstream s;
    const mob& p = playermob;
    s << "floor " << dungeon_floor << " moves " << movecount << " at " << p.x << "," << p.y << " hp " << p.hp
      << "/" << p.maxhp << " lv " << p.level << " xp " << p.xp << " atk " << p.atk << " def " << p.def << "\ndeck";
    for (int c : cards::deck) s << " " << c;
    s << "\npile";
    for (int c : cards::playdeck) s << " " << c;
    s << "\nmonsters " << gmobs.size() << "\n";
    for (const logentry& l : combat_log) s << l.first << " " << l.second << "\n";
    return s.str();
}

// What a straight replay had at one move, kept in two forms so that a seek to that move can be
// checked against both the snapshot and the rules' own hash.
struct settled_at {
    snapshot::state game;
    uint32_t hash;
};

class ReplayView : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        // mkdtemp writes the real name over the X's in place, so this must be an array and not a
        // pointer to a literal. When it fails, the assertion below leaves before the data home is
        // pointed at an empty path.
        char tmpl[] = "/tmp/cota-replayview-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        reset_game_state();
        // The stream given to runtrack in start() is a member of this fixture and dies with it, so
        // the pointer is taken back first.
        runtrack::end_line_to(nullptr);
        // random_run leaves power5 among the cheats; the next test must begin with the plain list.
        cheats = {"cota"};
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
        run_command("rm -rf '" + dir + "'");
    }

    void start(const recording::record& r, const std::string& name) {
        reset_game_state();
        runtrack::end_line_to(&ends);
        runtrack::start_replay(r, name);
        titlemenu::reset();
    }

    // A replay without the viewer, from the title to its end: where it
    // settled at each move.
    std::map<int, settled_at> straight(const recording::record& r) {
        // The replay runs without the viewer being opened, which makes it the independent
        // yardstick that seeks are measured against.
        start(r, "F");
        std::map<int, settled_at> at;
        // The frame limit keeps a replay that never ends from hanging the test; the check after
        // the loop then reports it.
        for (int i = 0; i < 400000 && !runtrack::replay_done(); i++) {
            frame_with(userinput(""), 0);
            // A negative value means the game is between moves. Several frames can pass while it
            // is settled at one move, and only the first of them is kept.
            int m = replayview::settled();
            if (m >= 0 && !at.count(m)) at[m] = {snapshot::take(), rulestate::hash()};
        }
        EXPECT_TRUE(runtrack::replay_done());
        return at;
    }

    // The viewer over `r`, played until it settled at move 0 (and read the
    // recording ahead).
    void view(const recording::record& r, const std::string& name = "F") {
        // The replay has to be running before the viewer opens over it, since start() resets the
        // game state. The assertions below leave only this helper, so after a failure the calling
        // test still runs on.
        start(r, name);
        replayview::open(1);
        ASSERT_TRUE(replayview::on());
        for (int i = 0; i < 400 && replayview::settled() != 0; i++) frame_with(userinput(""), 0);
        ASSERT_EQ(replayview::settled(), 0);
    }

    // A key as the window hands it: to the viewer first, then the frame.
    void key(int sym) {
        // The frame that follows carries empty input, so the game sees nothing of the key and any
        // change comes from the viewer. A key the viewer refuses is a failure here; tests that
        // expect a refusal call press() themselves.
        if (!replayview::press(sym, 0)) ADD_FAILURE() << "the viewer did not take key " << sym;
        frame_with(userinput(""), 0);
    }

    std::string dir;
    std::ostringstream ends;
    // Declared before quiet, which holds its address: members are built in this order and
    // destroyed in reverse, so the buffer outlives its user.
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet{&sink};
};

// A run of random tokens recorded with power5: its recording, and the state
// it ended in.
recording::record random_run(unsigned trial, std::string* played) {
    reset_game_state();
    runtrack::enabled = 1;
    cheats = {"cota", "power5"};
    titlemenu::reset();
    recording::record r;
    if (!start_from_title("view" + std::to_string(trial))) return r;
    // The standard fixes the numbers mt19937 gives for a seed, so one trial number picks the same
    // tokens on every run and platform.
    std::mt19937 random(trial);
    const char* tokens[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "^r", "^d", "z"};
    for (int i = 0; i < 4000 && scene::current() != scene::TITLE && scene::current() != scene::WINSCENE; i++)
        frame(tokens[random() % 10]);
    // The recording is closed before it is looked up by last_run() and read back from disk.
    runtrack::finish();
    *played = state();
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    runtrack::enabled = 0;
    EXPECT_EQ(recording::load(file, &r), 0) << file;
    return r;
}

TEST_F(ReplayView, SeeksBothWaysLandWhereAStraightReplayStands) {
    std::string played;
    std::vector<recording::record> games = {load("v2-rests.rec"), load("v2-victory.rec"),
                                            load("v2-early-death.rec"), random_run(3, &played)};
    int compared = 0;
    for (const recording::record& r : games) {
        SCOPED_TRACE(r.name);
        std::map<int, settled_at> at = straight(r);
        // The map is ordered by move, so its last key is the last move at which the replay
        // settled.
        int total = at.rbegin()->first;
        view(r);
        // The viewer learned its total by reading ahead, the straight replay by playing through;
        // the two must agree.
        ASSERT_EQ(replayview::total(), total);
        // Far and near, forwards and back, on snapshots and between them.
        std::vector<int> targets = {total, 0, total / 2, 5, 4, 3, 31, 32, 33, 64, 63, total - 1, 1, total};
        // Seeded with the length of the game, so a failing target comes back on the next run. The
        // remainder is taken by total + 1 so that the last move can be drawn too.
        std::mt19937 random(total);
        for (int i = 0; i < 40; i++) targets.push_back(static_cast<int>(random() % (total + 1)));
        for (int t : targets) {
            // The fixed targets up to 64 may lie past the end of a short game; the random ones
            // never do.
            if (t > total) continue;
            ASSERT_EQ(replayview::seek(t), t);
            // difference() gives an empty text when two snapshots agree, and otherwise the text is
            // shown with the failure. Indexing at with a move the straight replay never settled at
            // would add an empty entry and compare against that.
            EXPECT_EQ(snapshot::difference(snapshot::take(), at[t].game), "") << "move " << t;
            EXPECT_EQ(rulestate::hash(), at[t].hash) << "move " << t;
            compared++;
        }
        // A move on and a move back by their keys.
        replayview::seek(total / 2);
        // From the middle this goes two moves on and three back. In a game of 281 moves it starts
        // at 140 and passes 141, 142, 141, 140 and 139.
        for (int sym : {SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}) {
            // Worked out before the key, because the key changes movecount. The frame that key()
            // runs afterwards must not add a move of its own.
            int want = movecount + (sym == SDLK_RIGHT ? 1 : -1);
            key(sym);
            ASSERT_EQ(movecount, want);
            EXPECT_EQ(snapshot::difference(snapshot::take(), at[want].game), "") << "move " << want;
        }
        // Nothing pressed Space, so the pause comes from the arrow keys. A call to seek() does not
        // pause: other tests seek and then let the replay play on.
        EXPECT_TRUE(replayview::paused());
    }
    // Each game has 14 fixed and 40 random targets, so four games give 216 at most. The bound lets
    // no more than 15 be skipped as too far, and fails if a game was hardly compared at all.
    EXPECT_GT(compared, 200);
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | mode);
    out << text;
}

// A recording's text up to the check of move `move`, and `more` lines after.
std::string cut_after(const std::string& text, int move, int more) {
    size_t at = text.find("\nc " + std::to_string(move) + " ");
    EXPECT_NE(at, std::string::npos) << move;
    at = text.find('\n', at + 1) + 1;
    for (int i = 0; i < more && at < text.size(); i++) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

class FollowView : public ReplayView {
protected:
    void SetUp() override {
        ReplayView::SetUp();
        replayview::look_ms = 0;
        path = dir + "/live.rec";
    }
    void TearDown() override {
        replayview::look_ms = 250;
        follow::reset();
        options::replay.clear();
        ReplayView::TearDown();
    }
    // The viewer following the file at `path`, as --replay PATH --follow.
    void watch(const std::string& text) {
        write_text(path, text);
        recording::record r;
        ASSERT_EQ(recording::load_lines(path, &r), 0);
        start(r, path);
        options::replay = path;
        follow::start(path);
        replayview::open(1);
    }
    // Frames until the replay waits for more at `move`, or ends.
    void until_waiting(int move) {
        for (int i = 0; i < 40000 && !(runtrack::replay_waiting() && movecount == move) && !runtrack::replay_done();
             i++)
            frame_with(userinput(""), 0);
    }
    std::string path;
};

TEST_F(FollowView, AFollowedRecordingPlaysOnAsItGrowsAndSeeksOverWhatCame) {
    const std::string full = file_text(recordings() + "/v2-rests.rec");
    std::map<int, settled_at> at = straight(load("v2-rests.rec"));
    ASSERT_EQ(at.rbegin()->first, 281);
    ends.str("");
    // A key of move 101 came before its check: the replay waits at 100.
    watch(cut_after(full, 100, 1));
    until_waiting(100);
    ASSERT_TRUE(runtrack::replay_waiting());
    EXPECT_FALSE(runtrack::replay_done());
    EXPECT_EQ(replayview::snapshots(), 2);  // moves 0 and 64
    EXPECT_EQ(replayview::bar_text(), "move 100/100 x1 live");
    EXPECT_GT(replayview::idle(), 0);  // the loop sleeps meanwhile
    // Nothing new: it stays, whatever the frames.
    for (int i = 0; i < 200; i++) frame_with(userinput(""), 0);
    EXPECT_EQ(movecount, 100);
    // The rest of move 101 and up to 200, appended as a writer would.
    std::string more = cut_after(full, 200, 0);
    write_text(path, more.substr(cut_after(full, 100, 1).size()), std::ios::app);
    until_waiting(200);
    ASSERT_EQ(movecount, 200);
    EXPECT_EQ(replayview::total(), 200);
    EXPECT_EQ(replayview::snapshots(), 4);
    EXPECT_EQ(snapshot::difference(snapshot::take(), at[200].game), "");
    // Seeks land where a straight replay stands, over the new part too.
    for (int t : {150, 0, 199, 64, 128, 129, 101, 200, 37}) {
        ASSERT_EQ(replayview::seek(t), t);
        EXPECT_EQ(snapshot::difference(snapshot::take(), at[t].game), "") << "move " << t;
        EXPECT_EQ(rulestate::hash(), at[t].hash) << "move " << t;
    }
    key(SDLK_SPACE);
    key(SDLK_HOME);
    EXPECT_EQ(movecount, 0);
    // Paused, the file is still looked at: End goes to the newest move.
    write_text(path, full.substr(more.size()), std::ios::app);
    frame_with(userinput(""), 0);
    EXPECT_EQ(movecount, 0);
    EXPECT_EQ(replayview::total(), 281);
    EXPECT_EQ(replayview::snapshots(), 5);  // the new part read ahead at once
    key(SDLK_END);
    EXPECT_EQ(movecount, 281);
    // Where the run was left; the fade it was left in has ended meanwhile.
    EXPECT_EQ(rulestate::hash(), at[281].hash);
    EXPECT_EQ(replayview::bar_text(), "move 281/281 x1 live paused");
    // Its run was left (quit): it may be continued, so the replay waits on.
    EXPECT_FALSE(runtrack::replay_done());
    EXPECT_EQ(ends.str(), "");
}

TEST_F(FollowView, AFollowEndsWithItsRunOrStopsAtAFileThatShrankOrChanged) {
    const std::string death = file_text(recordings() + "/v2-early-death.rec");
    const std::string first = cut_after(death, 10, 0);
    std::string edited = death;
    edited.replace(edited.find("\nc 4 1 1 "), 9, "\nc 4 1 2 ");  // level 2 at move 4
    const struct {
        const char* what;
        std::string file;  // what the file becomes once the replay waits at move 10
        const char* end;   // the replay's end line
        const char* said;  // the follow's line, after the path
    } rows[] = {
        {"the run goes on and dies", death, "died floor 1 level 1 moves 30\n", ""},
        {"shrank", cut_after(death, 5, 0), "stopped floor 1 level 1 moves 10\n",
         ": the recording shrank; the replay stops at its end"},
        {"changed", edited, "stopped floor 1 level 1 moves 10\n",
         ": the recording changed before its end; the replay stops at its end"},
        {"gone", "", "stopped floor 1 level 1 moves 10\n", ": the recording is gone; the replay stops at its end"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ends.str("");
        watch(first);
        until_waiting(10);
        ASSERT_TRUE(runtrack::replay_waiting());
        testing::internal::CaptureStderr();
        if (row.file.empty())
            std::remove(path.c_str());
        else
            write_text(path, row.file);
        for (int i = 0; i < 40000 && !runtrack::replay_done(); i++) frame_with(userinput(""), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(runtrack::replay_done());
        EXPECT_EQ(ends.str(), row.end);
        EXPECT_EQ(err, *row.said ? path + row.said + "\n" : "");
        EXPECT_EQ(follow::line(), *row.said ? path + row.said : "");
        // Over, or stopped: no longer live.
        EXPECT_EQ(replayview::bar_text().find("live"), std::string::npos) << replayview::bar_text();
        EXPECT_FALSE(follow::on());
    }
}

TEST_F(ReplayView, TheBarTellsTheMoveTheSpeedAndThePause) {
    view(load("v2-rests.rec"));
    // The rows are one session, each building on the state the row before left, so their order
    // matters. They cover the edges too: Down at x1 and Left at move 0 change nothing, and 999
    // goes to the last move, 281. The digits gather as 1, 12, 123, Backspace takes one off, and
    // Return goes to 12.
    const struct {
        int sym;
        const char* bar;
    } rows[] = {
        {0, "move 0/281 x1"},
        {SDLK_SPACE, "move 0/281 x1 paused"},
        {SDLK_UP, "move 0/281 x2 paused"},
        {SDLK_UP, "move 0/281 x4 paused"},
        {SDLK_DOWN, "move 0/281 x2 paused"},
        {SDLK_DOWN, "move 0/281 x1 paused"},
        {SDLK_DOWN, "move 0/281 x1 paused"},
        {SDLK_RIGHT, "move 1/281 x1 paused"},
        {SDLK_LEFT, "move 0/281 x1 paused"},
        {SDLK_LEFT, "move 0/281 x1 paused"},
        {SDLK_END, "move 281/281 x1 paused"},
        {SDLK_HOME, "move 0/281 x1 paused"},
        {SDLK_1, "move 0/281 x1 paused  to 1"},
        {SDLK_2, "move 0/281 x1 paused  to 12"},
        {SDLK_3, "move 0/281 x1 paused  to 123"},
        {SDLK_BACKSPACE, "move 0/281 x1 paused  to 12"},
        {SDLK_RETURN, "move 12/281 x1 paused"},
        {SDLK_9, "move 12/281 x1 paused  to 9"},
        {SDLK_9, "move 12/281 x1 paused  to 99"},
        {SDLK_9, "move 12/281 x1 paused  to 999"},
        {SDLK_RETURN, "move 281/281 x1 paused"},
        {SDLK_SPACE, "move 281/281 x1"},
    };
    for (const auto& row : rows) {
        // A zero stands for no key, so the first row reads the bar just as view() left it.
        if (row.sym) key(row.sym);
        EXPECT_EQ(replayview::bar_text(), row.bar) << "after key " << row.sym;
    }
    // Six doublings from 1 reach the most there is, and no further.
    for (int i = 0; i < 6; i++) key(SDLK_UP);
    EXPECT_EQ(replayview::speed(), replayview::SPEED_MAX);
    // The speed must also reach the game loop's own setting, not just the number the bar shows.
    EXPECT_EQ(game::frames_per_slot, replayview::SPEED_MAX);
}

TEST_F(ReplayView, PausedTheGameStandsStillAndTheKeysAreNotTheGames) {
    view(load("v2-rests.rec"));
    // Plays some way in first, so that the pause falls in the middle of a run; the check that
    // moves is above zero proves it did.
    for (int i = 0; i < 300; i++) frame_with(userinput(""), 0);
    key(SDLK_SPACE);
    std::string before = state();
    int moves = movecount;
    for (int i = 0; i < 300; i++) frame_with(userinput(""), 0);
    EXPECT_EQ(state(), before);
    EXPECT_GT(moves, 0);
    // Escape, F1 and F11 are still the window's; over the help every key is
    // the help's, and the replay waits under it.
    EXPECT_FALSE(replayview::press(SDLK_ESCAPE, 0));
    EXPECT_FALSE(replayview::press(SDLK_F1, 0));
    EXPECT_FALSE(replayview::press(SDLK_F11, 0));
    // A key the viewer has no use for is handed back as well, not swallowed.
    EXPECT_FALSE(replayview::press(SDLK_a, 0));
    userinput help;
    help.command = keymap::HELP;
    frame_with(help, 0);
    ASSERT_EQ(scene::current(), scene::HELP);
    // Space is the viewer's own key, yet while the help is open it must be refused so that the
    // help gets it.
    EXPECT_FALSE(replayview::press(SDLK_SPACE, 0));
    bool lists = false;
    // The help is asked for the scene it was opened from, as it would draw itself, and each line
    // must fit its columns.
    for (const helpscreen::line& l : helpscreen::lines(helpscreen::from)) {
        EXPECT_LE(l.text.size(), static_cast<size_t>(helpscreen::COLUMNS)) << l.text;
        lists = lists || l.text.find("Space") != std::string::npos;
    }
    EXPECT_TRUE(lists) << "the help does not list the viewer's keys";
    userinput any("");
    // The token is empty but a key counts as pressed, which is enough to close the help.
    any.pressed = 1;
    frame_with(any, 0);
    EXPECT_NE(scene::current(), scene::HELP);
    // Without a replay the help lists the scene's own keys.
    replayview::reset();
    for (const helpscreen::line& l : helpscreen::lines(scene::GAME))
        EXPECT_EQ(l.text.find("Space"), std::string::npos) << l.text;
}

TEST_F(ReplayView, AReplayThatLeavesItsRecordingPausesThere) {
    recording::record r = load("v2-rests.rec");
    // The token before the check of move 150 turned round.
    size_t at = 0;
    // Finds the check of move 150, then walks back to the key before it. If either is not found,
    // at ends at 0 and the assertion stops the test before a wrong entry is changed.
    for (size_t i = 0; i < r.entries.size(); i++)
        if (r.entries[i].kind == 'c' && r.entries[i].move == 150) at = i;
    while (at > 0 && r.entries[at].kind != 'k') at--;
    ASSERT_GT(at, 0u);
    // A left becomes a right and any other token becomes a left, so the entry always differs from
    // what was recorded.
    r.entries[at].token = r.entries[at].token == "^l" ? "^r" : "^l";
    // The capture starts before view(), because the viewer reads the whole recording ahead there
    // and would already meet the changed key. The single line expected later shows that it kept
    // quiet about it.
    testing::internal::CaptureStderr();
    view(r, "edited.rec");
    replayview::seek(100);
    EXPECT_EQ(runtrack::sync_line(), "");
    for (int i = 0; i < 20000 && runtrack::out_of_sync_at() < 0; i++) frame_with(userinput(""), 0);
    EXPECT_EQ(runtrack::sync_line(), "edited.rec: out of sync at move 150");
    EXPECT_TRUE(replayview::paused());
    // Looking ahead said nothing; reaching it says it once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "edited.rec: out of sync at move 150\n");
    // Further is not there; back is, and the line goes.
    EXPECT_EQ(replayview::seek(281), 149);
    EXPECT_NE(runtrack::sync_line(), "");
    EXPECT_EQ(replayview::seek(140), 140);
    EXPECT_EQ(runtrack::sync_line(), "");
    EXPECT_TRUE(replayview::paused());
}

TEST_F(ReplayView, TakingOverRecordsANewRunThatStartsWithTheReplayedMoves) {
    recording::record source = load("v2-rests.rec");
    // The whole path is passed as the name, while the new recording's from line is expected to
    // hold just the file name.
    view(source, recordings() + "/v2-rests.rec");
    replayview::seek(100);
    ASSERT_EQ(scene::current(), scene::GAME);
    // A count rather than an index: one past the check of move 100, so it is also where the first
    // entry of the live part must stand.
    size_t read = 0;  // the source's lines up to the check of move 100
    for (size_t i = 0; i < source.entries.size(); i++)
        if (source.entries[i].kind == 'c' && source.entries[i].move == 100) read = i + 1;
    key(SDLK_t);
    EXPECT_FALSE(replayview::on());
    std::mt19937 random(5);
    const char* tokens[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "z"};
    for (int i = 0; i < 600 && scene::current() != scene::TITLE; i++) frame(tokens[random() % 8]);
    // Without a move beyond the takeover, the comparisons below would prove nothing about the live
    // part.
    ASSERT_GT(movecount, 100);
    runtrack::finish();
    // The state and the end line are taken now, because the replay further down starts by
    // resetting the game.
    std::string live = state();
    std::string end = runtrack::end_line();
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    recording::record taken;
    ASSERT_EQ(recording::load(file, &taken), 0) << file;
    EXPECT_EQ(taken.from, "v2-rests.rec");
    EXPECT_EQ(taken.name, source.name);
    EXPECT_EQ(taken.args, source.args);
    ASSERT_GT(taken.entries.size(), read);
    for (size_t i = 0; i < read; i++)
        ASSERT_EQ(recording::line(taken.entries[i]), recording::line(source.entries[i])) << "line " << i;
    // The live part opens with a key, with no extra entry written for the takeover itself.
    EXPECT_EQ(taken.entries[read].kind, 'k');
    // Replayed, it ends as the live game did, in this process and headless.
    start(taken, "taken");
    for (int i = 0; i < 400000 && !runtrack::replay_done(); i++) frame_with(userinput(""), 0);
    EXPECT_EQ(runtrack::sync_line(), "");
    EXPECT_EQ(state(), live);
    // Starts at a value that is not success, so a command that never set it would fail the check.
    int status = -1;
    EXPECT_EQ(run_command(bin_dir() + "/cota --replay '" + file + "' --headless", &status), end + "\n");
    EXPECT_EQ(status, 0);
}

TEST_F(ReplayView, KeysRightAfterTakingOverAtTheEndOfAQuitRunAreRecorded) {
    recording::record source = load("v2-rests.rec");
    // The test depends on the recording ending in a quit; should that file change, it stops here.
    ASSERT_EQ(source.entries.back().token, "quit");
    settings::record_runs = 1;
    view(source, recordings() + "/v2-rests.rec");
    key(SDLK_END);
    ASSERT_EQ(movecount, replayview::total());
    key(SDLK_t);
    ASSERT_FALSE(replayview::on());
    // At once: the fade the run was quit in is not the player's to wait for.
    for (const char* t : {"z", "z", "z"}) frame(t);
    // Three keys make three moves straight away; a key lost to the fade would leave the count
    // short.
    EXPECT_EQ(movecount, replayview::total() + 3);
    runtrack::finish();
    recording::record taken;
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    ASSERT_EQ(recording::load(file, &taken), 0) << file;
    int keys = 0;
    for (const recording::entry& e : taken.entries) keys += e.kind == 'k' && e.token == "z";
    int before = 0;
    // The source has z keys of its own, which the new recording begins with, so only the
    // difference of three tells what was pressed live.
    for (const recording::entry& e : source.entries) before += e.kind == 'k' && e.token == "z";
    EXPECT_EQ(keys, before + 3);
    EXPECT_EQ(taken.entries.back().move, replayview::total() + 3);
}

TEST_F(ReplayView, TakingOverAReplayWithALongNameKeepsTheFromLineReadable) {
    // A legal name of 214 bytes with spaces: each is three bytes as written.
    std::string name;
    while (name.size() < 210) name += "run of ";
    name = name.substr(0, 210) + ".rec";
    ASSERT_EQ(name.size(), 214u);
    const std::string path = dir + "/" + name;
    ASSERT_EQ(run_command("cp '" + recordings() + "/v2-rests.rec' '" + path + "'"), "");
    settings::record_runs = 1;
    view(load("v2-rests.rec"), path);
    replayview::seek(100);
    key(SDLK_t);
    frame("z");
    runtrack::finish();
    recording::record taken;
    std::string file = settings::recordings_dir() + "/" + runtrack::last_run().recording;
    // Captured so that the reader's own complaint can be shown if the load fails. On success the
    // capture is ended by the separate call below.
    testing::internal::CaptureStderr();
    ASSERT_EQ(recording::load(file, &taken), 0) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(name.compare(0, taken.from.size(), taken.from), 0) << taken.from;
    EXPECT_LE(recording::quote(taken.from).size(), recording::FROM_LENGTH_MAX);
    // An escape is three bytes, so leaving out one that does not fit costs at most two bytes of
    // the limit.
    EXPECT_GE(recording::quote(taken.from).size(), recording::FROM_LENGTH_MAX - 2);  // no escape cut in two
    // At the limit a name is kept whole; one byte past, cut.
    recording::record r;
    r.name = "hero";
    for (size_t length : {recording::FROM_LENGTH_MAX, recording::FROM_LENGTH_MAX + 1}) {
        // The letter f needs no escape, so here the length of the name is also its length as
        // written.
        r.from = std::string(length, 'f');
        recording::record back;
        ASSERT_EQ(recording::parse(recording::header(r), "F", &back), 0) << length;
        EXPECT_EQ(back.from, std::string(recording::FROM_LENGTH_MAX, 'f')) << length;
    }
}

TEST_F(ReplayView, ARunThatDiedCannotBeTakenOver) {
    view(load("v2-early-death.rec"));
    replayview::seek(replayview::total());
    ASSERT_TRUE(runtrack::replay_done());
    // The viewer still takes the key, or key() would report a failure; only the takeover is
    // refused, and the replay stays open. Asked directly, take_over() answers 1 for that refusal.
    key(SDLK_t);
    EXPECT_TRUE(replayview::on());
    EXPECT_EQ(runtrack::take_over(1), 1);
}

TEST(ReplayFrom, TheFromLineIsOptionalAndComesBack) {
    const std::string head = "cota-recording 2\nargs cota\nname hero\ncursor 0\nlog 0 0\n";
    recording::record r;
    ASSERT_EQ(recording::parse(head + "k ^r\n", "F", &r), 0);
    EXPECT_EQ(r.from, "");
    ASSERT_EQ(recording::parse(head + "from 20261221-035013-a%20b.rec\nk ^r\n", "F", &r), 0);
    EXPECT_EQ(r.from, "20261221-035013-a b.rec");
    // The space comes back as %20, so header() writes the same bytes that were read.
    EXPECT_EQ(recording::header(r), head + "from 20261221-035013-a%20b.rec\n");
    ASSERT_EQ(r.entries.size(), 1u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(recording::parse(head + "from %zz\n", "F", &r), 2);
    EXPECT_EQ(recording::parse(head + "k ^r\nfrom x.rec\n", "F", &r), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "F:6: bad from '%zz'\nF:7: not an entry: from x.rec\n");
}

// The bar drawn for real: dark across the bottom, its text in light ink a
// glyph a letter from the left.
TEST_F(ReplayView, TheBarIsDrawnAtTheBottom) {
    driver_open();
    view(load("v2-rests.rec"));
    key(SDLK_SPACE);
    frame("");
    SDL_Surface* s = driver_surface();
    ASSERT_NE(s, nullptr);
    auto px = [s](int x, int y) {
        Uint8 r, g, b;
        // The pitch is in bytes and a pixel is four of them, so dividing by 4 gives the row's
        // length in pixels, padding included.
        SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    std::string bar = replayview::bar_text();
    int top = game::height - replayview::BAR_HEIGHT, last_ink = -1, light = 0;
    for (int y = top; y < game::height; y++)
        for (int x = 0; x < game::width; x++) {
            Rgb c = px(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                light++;
                if (x > last_ink) last_ink = x;
            } else {
                // Every pixel of the bar is either light in all three channels or dark, with the
                // sum under 240; a half-lit one fails.
                EXPECT_LT(c.r + c.g + c.b, 3 * 80) << "at " << x << "," << y;
            }
        }
    EXPECT_GT(light, 40);
    // The text starts two pixels from the left, so its last lit pixel must fall inside the last
    // letter's cell. This catches a text that is cut short as well as one that runs on.
    EXPECT_GT(last_ink, 2 + text::width(bar) - game::GLYPH);
    EXPECT_LT(last_ink, 2 + text::width(bar));
    // The log's newest line stands whole above the bar.
    replayview::seek(40);
    ASSERT_FALSE(combat_log.empty());
    frame("");
    s = driver_surface();
    int log_ink = 0;
    for (int y = top - game::GLYPH; y < top; y++)
        for (int x = 0; x < game::width; x++) {
            Rgb c = px(x, y);
            log_ink += c.r > 200 && c.g > 200;  // yellow or white
        }
    EXPECT_GT(log_ink, 30);
    driver_close();
}

}  // namespace

namespace {

// SDL's disk driver stands in for a sound card: what it plays goes to a file.
struct disk_sound {
    std::string file;
    explicit disk_sound(const std::string& dir) : file(dir + "/sound.raw") {
        // SDL reads these variables when its audio starts, so both are set before audio::open().
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        EXPECT_EQ(audio::open(6), 0) << audio::problem();
    }
    ~disk_sound() {
        audio::close();
        // Closing the device alone would keep the disk driver loaded. Shutting the subsystem down
        // makes the next open choose again, and by then the variable names the dummy driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

}  // namespace

TEST_F(ReplayView, WhatIsPlayedIsHeardButNotWhatASeekPassesOver) {
    // A local of the test body, so it closes its file before TearDown removes the directory.
    disk_sound sound(dir);
    view(load("v2-rests.rec"));
    int before = audio::played();
    // The seeks pass over the whole run and return to the start, and the count of sounds must not
    // move. The frames after them then play from move 0 and must be heard.
    replayview::seek(replayview::total());
    replayview::seek(0);
    EXPECT_EQ(audio::played(), before);
    for (int i = 0; i < 600; i++) frame_with(userinput(""), 0);
    EXPECT_GT(movecount, 10);
    EXPECT_GT(audio::played(), before + 5);
}

TEST_F(ReplayView, TheHelpPausesTheReplayWhileItIsOpen) {
    view(load("v2-rests.rec"));
    for (int i = 0; i < 100; i++) frame_with(userinput(""), 0);
    userinput help;
    help.command = keymap::HELP;
    frame_with(help, 0);
    ASSERT_EQ(scene::current(), scene::HELP);
    int moves = movecount;
    for (int i = 0; i < 300; i++) frame_with(userinput(""), 0);
    EXPECT_EQ(movecount, moves);
    // Nobody pressed Space: the bar shows the pause that the open help brings.
    EXPECT_NE(replayview::bar_text().find("paused"), std::string::npos) << replayview::bar_text();
    userinput any("");
    any.pressed = 1;
    frame_with(any, 0);
    ASSERT_NE(scene::current(), scene::HELP);
    // Closed, it plays on as it did.
    EXPECT_EQ(replayview::paused(), 0);
    for (int i = 0; i < 100; i++) frame_with(userinput(""), 0);
    EXPECT_GT(movecount, moves);
}
