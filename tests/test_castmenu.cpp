/*
 * Checks the chooser that asks for a direction before a spell is cast. Each test opens it with
 * reset, handing over a callback, and then sends key tokens to step: arrows turn the aim, "x"
 * backs out and "z" casts. The callback is a recorder that copies the game's globals at the moment
 * it runs, so the tests can see the order of casting, closing and reporting as well as the result.
 */
#include <gtest/gtest.h>

#include "cards_fixture.h"

typedef std::vector<int> stack;

namespace {
// The -1 values mean that the callback has not run, which keeps a recorded 0, a cancelled cast,
// apart from no call at all.
struct Seen {
    int calls = 0;
    int confirmed = -1;
    int top = -1;
    int x = -1, y = -1;
    int moves = -1;
};
Seen seen;
// A plain function, as castmenu::callback is compared with its address; that is why it writes to a
// global and captures nothing.
void record(int confirmed) {
    seen.calls++;
    seen.confirmed = confirmed;
    seen.top = scene::current();
    seen.x = playermob.x;
    seen.y = playermob.y;
    seen.moves = movecount;
}
}  // namespace

class Chooser : public ::testing::Test {
  protected:
    void SetUp() override {
        card_room();
        seen = Seen();
    }
};

TEST_F(Chooser, OpensAimingRight) {
    // Any direction but 1 will do here, so that the 1 found later must come from reset.
    castmenu::dir = 3;
    castmenu::reset(record);
    EXPECT_EQ(scene::scenestack, stack({scene::GAME, scene::SPELLMENU, scene::CASTMENU}));
    EXPECT_EQ(castmenu::dir, 1);
    EXPECT_EQ(castmenu::callback, &record);
    EXPECT_EQ(seen.calls, 0);
}

// The rows are one sequence in a single chooser, not separate cases: after "^l" the unused keys
// must leave the 3 standing, and the last "^d" shows that the chooser still listens.
TEST_F(Chooser, ArrowsOnlyRecordTheDirection) {
    struct Row { const char* key; int dir; };
    const Row rows[] = {
        {"^u", 0}, {"^r", 1}, {"^d", 2}, {"^l", 3},
        {"", 3}, {"a", 3}, {"s", 3}, {"^ret", 3}, {"^d", 2},
    };
    castmenu::reset(record);
    for (const Row& r : rows) {
        EXPECT_EQ(castmenu::step(r.key), 0);
        EXPECT_EQ(castmenu::dir, r.dir) << "after " << r.key;
    }
    EXPECT_EQ(playermob.x, MID);
    EXPECT_EQ(playermob.y, MID);
    EXPECT_EQ(movecount, 0);
    EXPECT_EQ(scene::current(), scene::CASTMENU);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Chooser, BackingOutCastsNothing) {
    castmenu::reset(record);
    castmenu::step("^u");
    castmenu::step("x");
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.confirmed, 0);
    EXPECT_EQ(seen.top, scene::SPELLMENU);
    EXPECT_EQ(playermob.y, MID);
    EXPECT_EQ(movecount, 0);
    EXPECT_TRUE(combat_log.empty());
}

// The spell is cast while the chooser is on the stack, the chooser leaves,
// and only then does the callback run.
TEST_F(Chooser, ConfirmCastsThenLeavesThenReports) {
    castmenu::reset(record);
    castmenu::step("z");
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.confirmed, 1);
    EXPECT_EQ(seen.top, scene::SPELLMENU);
    EXPECT_EQ(seen.x, MID + 5);  // already jumped when the callback ran
    EXPECT_EQ(seen.moves, 1);
    EXPECT_EQ(scene::scenestack, stack({scene::GAME, scene::SPELLMENU}));
}

// The jump is five cells long, and only the last arrow counts: "^u" and then "^l" lands five cells
// to the left with the row unchanged.
TEST_F(Chooser, CastsInTheLastAimedDirection) {
    struct Row { std::vector<const char*> keys; int x, y; };
    const Row rows[] = {
        {{}, MID + 5, MID},
        {{"^u"}, MID, MID - 5},
        {{"^d"}, MID, MID + 5},
        {{"^u", "^l"}, MID - 5, MID},
    };
    for (const Row& r : rows) {
        card_room();
        castmenu::reset(record);
        for (const char* k : r.keys) castmenu::step(k);
        castmenu::step("z");
        EXPECT_EQ(playermob.x, r.x);
        EXPECT_EQ(playermob.y, r.y);
    }
}

// A refused jump is still reported as confirmed.
TEST_F(Chooser, RefusedJumpStillConfirms) {
    // From column 2, five cells left would be column -3. The refused jump costs no move and leaves
    // its reason in the log.
    card_room(2, MID);
    castmenu::reset(record);
    castmenu::step("^l");  // five cells left is past the map edge
    castmenu::step("z");
    EXPECT_EQ(seen.confirmed, 1);
    EXPECT_EQ(playermob.x, 2);
    EXPECT_EQ(movecount, 0);
    EXPECT_EQ(last_log(), "spell: spade (fail, obstruction)");
}

// Both ways out, cancel and confirm, have to close the chooser without calling through the null
// pointer.
TEST_F(Chooser, WorksWithoutACallback) {
    castmenu::reset(nullptr);
    castmenu::step("x");
    EXPECT_EQ(scene::current(), scene::SPELLMENU);
    castmenu::reset(nullptr);
    castmenu::step("z");
    EXPECT_EQ(scene::current(), scene::SPELLMENU);
}
