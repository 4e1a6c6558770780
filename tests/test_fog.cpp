/*
 * Checks the fog of war as a diamond of light around the player, measured in steps: up to 3 is
 * visible, exactly 4 is remembered, the rest keeps its earlier state. revealfog() lights the
 * current cell's diamond and reflowfog() dims what was visible; a player's move has to combine the
 * two so that old light fades without being forgotten.
 */
#include <cstdlib>
#include "fixture.h"

class Fog : public World {};

// Every cell's fog value against the spotlight around (px, py), for cells
// that were unexplored before.
static void expect_spotlight(int px, int py) {
    for (int y = 0; y < static_cast<int>(fogofwar.size()); y++)
        for (int x = 0; x < static_cast<int>(fogofwar[y].size()); x++) {
            int d = std::abs(x - px) + std::abs(y - py);
            char want = d <= 3 ? FOG_VISIBLE : d == 4 ? FOG_REMEMBERED : FOG_UNEXPLORED;
            EXPECT_EQ(fogofwar[y][x], want) << x << "," << y;
        }
}

// In open space, and clipped by either corner of the map.
TEST_F(Fog, SpotlightTable) {
    // In the open, the rings at distance 0 to 3 hold 1 + 4 + 8 + 12 = 25 cells and the ring at 4
    // holds 16. A corner keeps one quadrant: 1 + 2 + 3 + 4 = 10 and 5.
    struct Case { int size, px, py, visible, remembered; };
    const Case cases[] = {
        {20, 10, 10, 25, 16},
        {12, 0, 0, 10, 5},
        {12, 11, 11, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player at " << c.px << "," << c.py);
        set_map(walled_room(c.size, c.size), FOG_UNEXPLORED);
        place_player(c.px, c.py);
        revealfog();
        EXPECT_EQ(count_fog(FOG_VISIBLE), c.visible);
        EXPECT_EQ(count_fog(FOG_REMEMBERED), c.remembered);
        EXPECT_EQ(count_fog(FOG_UNEXPLORED), c.size * c.size - c.visible - c.remembered);
        expect_spotlight(c.px, c.py);
    }
}

TEST_F(Fog, OneStepRightLeavesARememberedTrail) {
    set_map(walled_room(20, 20), FOG_UNEXPLORED);
    place_player(10, 10);
    revealfog();
    ASSERT_EQ(action::playeraction("^r"), 1);
    // The player now stands at (11, 10), so x = 7 has gone from distance 3 to 4, while x = 8 is
    // still at 3.
    EXPECT_EQ(fogofwar[10][7], FOG_REMEMBERED);
    EXPECT_EQ(fogofwar[10][8], FOG_VISIBLE);
    EXPECT_EQ(count_fog(FOG_VISIBLE), 25);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            if (fogofwar[y][x] != FOG_VISIBLE) continue;
            EXPECT_LE(std::abs(x - 11) + std::abs(y - 10), 3) << x << "," << y;
        }
}

TEST_F(Fog, ReflowDemotesOnlyVisibleCells) {
    set_map(walled_room(20, 20), FOG_UNEXPLORED);
    place_player(10, 10);
    revealfog();
    reflowfog();
    EXPECT_EQ(count_fog(FOG_VISIBLE), 0);
    // These are the 25 formerly visible cells plus the 16 that were remembered already and must
    // not drop further.
    EXPECT_EQ(count_fog(FOG_REMEMBERED), 41);
    EXPECT_EQ(count_fog(FOG_UNEXPLORED), 400 - 41);
}

TEST_F(Fog, SeenCellsNeverReturnToUnexplored) {
    set_map(walled_room(20, 20), FOG_UNEXPLORED);
    place_player(5, 5);
    revealfog();
    for (const char* key : {"^r", "^r", "^d", "^d", "^l", "^u"}) {
        auto before = fogofwar;
        action::playeraction(key);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++)
                if (before[y][x] != FOG_UNEXPLORED) {
                    EXPECT_NE(fogofwar[y][x], FOG_UNEXPLORED);
                }
    }
}

TEST_F(Fog, NoFogMapNoWrite) {
    place_player(0, 0);
    revealfog();
    reflowfog();
    EXPECT_TRUE(fogofwar.empty());
}
