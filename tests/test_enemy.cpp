/*
 * Checks how a monster picks its move, mostly against a player at (7, 7) in an open room: it tries
 * the vertical axis first, falls back to the horizontal one, strikes when orthogonally adjacent
 * and otherwise waits. Single decisions go through enemyaction(), which gives 1 for a step taken
 * and 0 for a wait; whole turns go through allenemyactions(), where gmobs act in list order.
 * Results are read from positions, the player's hp and the log.
 */
#include "fixture.h"

using namespace action;

class Enemy : public World {
protected:
    void SetUp() override {
        World::SetUp();
        set_map(walled_room(15, 15), FOG_UNEXPLORED);
        place_player(7, 7);
    }
};

TEST_F(Enemy, ActivationZoneAndStepTowardThePlayer) {
    // Offsets are the monster's, relative to the player.
    struct Case { int ox, oy; int nx, ny; bool attacks; };
    // Reach is not a plain count of steps: (3, 2) is five steps away and active, while (4, 0) is
    // four away and stays put.
    const Case cases[] = {
        {0, -2, 0, -1, false},  // closes in from above
        {0, -1, 0, -1, true},   // adjacent: strikes instead
        {1, 0, 1, 0, true},
        {3, 2, 3, 1, false},    // vertical axis first
        {0, 3, 0, 2, false},
        {-2, -2, -2, -1, false},
        {3, 0, 2, 0, false},
        {1, -1, 1, 0, false},   // diagonal: onto the player's row
        {4, 0, 4, 0, false},    // out of reach
        {3, 3, 3, 3, false},
        {0, 4, 0, 4, false},
    };
    for (const Case& c : cases) {
        // Rebuilds the room for each case: gmobs[0] must be this case's monster, and the hp check
        // counts down from 20.
        SetUp();
        gmobs.push_back(monster(7 + c.ox, 7 + c.oy));
        allenemyactions();
        EXPECT_EQ(gmobs[0].x, 7 + c.nx) << c.ox << "," << c.oy;
        EXPECT_EQ(gmobs[0].y, 7 + c.ny) << c.ox << "," << c.oy;
        EXPECT_EQ(playermob.hp, c.attacks ? 19 : 20) << c.ox << "," << c.oy;
    }
}

// The wall at (8, 7) stops the vertical step from (8, 6), so the monster goes sideways to (7, 6).
// That step uses up its action, hence the untouched 20 hp.
TEST_F(Enemy, BlockedDiagonalNeighbourTakesTheColumn) {
    gmap[7][8] = '#';
    gmobs.push_back(monster(8, 6));
    EXPECT_EQ(enemyaction(gmobs[0]), 1);
    EXPECT_EQ(gmobs[0].x, 7);
    EXPECT_EQ(gmobs[0].y, 6);
    EXPECT_EQ(playermob.hp, 20);
}

TEST_F(Enemy, BlockedMonsterWaits) {
    struct Case { int mx, my; char tile; int tx, ty; const char* what; };
    // The monster shares the player's column, so it has no horizontal distance to close and does
    // not walk around the obstacle.
    const Case cases[] = {
        {7, 5, 'C', 7, 6, "chest in the way"},
        {7, 5, '%', 7, 6, "ladder in the way"},
        {7, 5, '#', 7, 6, "wall in the way"},
    };
    for (const Case& c : cases) {
        SetUp();
        gmap[c.ty][c.tx] = c.tile;
        gmobs.push_back(monster(c.mx, c.my));
        EXPECT_EQ(enemyaction(gmobs[0]), 0) << c.what;
        EXPECT_EQ(gmobs[0].x, c.mx) << c.what;
        EXPECT_EQ(gmobs[0].y, c.my) << c.what;
    }
    // Both axes blocked: a diagonal neighbour between two walls.
    SetUp();
    gmap[7][8] = '#';
    gmap[6][7] = '#';
    gmobs.push_back(monster(8, 6));
    EXPECT_EQ(enemyaction(gmobs[0]), 0);
    EXPECT_EQ(gmobs[0].x, 8);
    EXPECT_EQ(gmobs[0].y, 6);
}

TEST_F(Enemy, TwoMonstersInACorridorInBothListOrders) {
    set_map({
        "########",
        ",,,,,,,,",
        "########",
    }, FOG_UNEXPLORED);
    place_player(0, 1);
    gmobs = {monster(2, 1, 4, 1, 0, 1, 3, "front"), monster(3, 1, 4, 1, 0, 1, 3, "rear")};
    allenemyactions();
    EXPECT_EQ(gmobs[0].x, 1);
    EXPECT_EQ(gmobs[1].x, 2);  // finds the freed cell

    gmobs = {monster(3, 1, 4, 1, 0, 1, 3, "rear"), monster(2, 1, 4, 1, 0, 1, 3, "front")};
    allenemyactions();
    EXPECT_EQ(gmobs[0].x, 3);  // still blocked when it moves
    EXPECT_EQ(gmobs[1].x, 1);
}

TEST_F(Enemy, DeadMonsterStillActs) {
    mob m = monster(7, 8);
    m.hp = 0;
    gmobs.push_back(m);
    allenemyactions();
    EXPECT_EQ(playermob.hp, 19);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"cakey hits bob: -1"});
}

TEST_F(Enemy, MonsterOnThePlayersCellDoesNothing) {
    gmobs.push_back(monster(7, 7));
    EXPECT_EQ(enemyaction(gmobs[0]), 0);
    EXPECT_EQ(playermob.hp, 20);
}
