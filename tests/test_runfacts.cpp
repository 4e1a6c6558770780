// What the rules tell a run about itself, in the order it happens.
#include <cstdlib>
#include <ctime>

#include "fixture.h"
#include "rules/runfacts.h"
#include "rules/chance.h"

namespace {

class RunFacts : public World {
protected:
    // The seed source, the fixed clock and news not yet taken are global; clearing them keeps one
    // test from reaching into the next.
    void TearDown() override { runfacts::fresh(); }
};

unsigned given() { return 4242; }

// Leaves just the kinds, in order, so that one comparison checks how many news there are and which
// came first.
std::vector<int> kinds(const std::vector<runfacts::news>& news) {
    std::vector<int> out;
    for (const runfacts::news& n : news) out.push_back(n.kind);
    return out;
}

TEST_F(RunFacts, ANewGameBeginsThenDrawsItsSeedFromTheInstalledSource) {
    runfacts::seed_source = given;
    testing::internal::CaptureStdout();
    start_game();
    testing::internal::GetCapturedStdout();
    std::vector<runfacts::news> news = runfacts::take();
    // ASSERT, because news[1] is read below and would not exist in a shorter list.
    ASSERT_EQ(kinds(news), (std::vector<int>{runfacts::BEGAN, runfacts::SEED}));
    EXPECT_EQ(news[1].seed, 4242u);
    // Reads the game's first number, seeds again with the same value and expects that number once
    // more.
    int first = chance::rand();
    chance::seed(4242);
    EXPECT_EQ(first, chance::rand());  // the random sequence was seeded with it
    EXPECT_TRUE(runfacts::take().empty());
}

TEST_F(RunFacts, TheFixedClockCountsUpAndTheClockIsTheDefault) {
    runfacts::fixed_clock = 100;
    EXPECT_EQ(runfacts::clock_seed(), 100u);
    EXPECT_EQ(runfacts::clock_seed(), 101u);
    runfacts::fixed_clock = 0;
    unsigned before = static_cast<unsigned>(std::time(nullptr));
    unsigned now = runfacts::clock_seed();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
    // One for each of the three calls to clock_seed() above, the two fixed ones and the one from
    // the clock.
    EXPECT_EQ(runfacts::take().size(), 3u);
}

TEST_F(RunFacts, AKillingBlowTellsWhoStruckThenTheDeath) {
    set_map(walled_room(7, 7), FOG_UNEXPLORED);
    place_player(3, 3);
    // One hit point left, so the scorp's first blow that does damage ends the run.
    playermob.hp = 1;
    gmobs.push_back(monster(4, 3, 4, 5, 0, 1, 3, "scorp", KIND_SCORP));
    runfacts::began();
    action::taketurn();
    std::vector<runfacts::news> news = runfacts::take();
    ASSERT_EQ(kinds(news), (std::vector<int>{runfacts::BEGAN, runfacts::STRUCK, runfacts::DIED}));
    EXPECT_EQ(news[1].by, "scorp");
    EXPECT_EQ(runfacts::striker(), "scorp");
    runfacts::began();  // the next run was struck by nothing yet
    EXPECT_EQ(runfacts::striker(), "");
}

TEST_F(RunFacts, WhatARunStartsFromGoesBackIntoTheNextGame) {
    cheats = {"cota", "power5"};
    cards::cursorpos = 2;
    log_colour = 1;
    log_colour_move = 9;
    runfacts::start s = runfacts::starting();
    EXPECT_EQ(s.args, cheats);
    EXPECT_EQ(s.name, "bob");
    // Wipes the globals, so that what is found in them after start_as() can have come from s
    // alone.
    reset_game_state();
    runfacts::start_as(s);
    EXPECT_EQ(cheats, (std::vector<std::string>{"cota", "power5"}));
    EXPECT_EQ(cards::cursorpos, 2);
    EXPECT_EQ(log_colour, 1);
    EXPECT_EQ(log_colour_move, 9);
    EXPECT_EQ(playermob.name, "");  // a replay types the name
}

}  // namespace
