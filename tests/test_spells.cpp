/*
 * Casts the four spells through dospell on small built maps and checks what each leaves behind:
 * the player's place and health, monsters, fog, log lines, floating numbers and flames. Type 0 is
 * the spade, 1 the heart, 2 the club and 3 the diamond; the spade reads its direction from
 * castmenu::dir, which the tests set before the call. The state is global, so loops whose cases
 * must not see each other call SetUp again. In these tests a result of 1 means the spell was cast,
 * and 0 that it was refused without a turn.
 */
#include <cstdlib>
#include "fixture.h"
#include "scenes/castmenu.h"

using namespace action;

class Spells : public World {
protected:
    // A room 20 wide and 12 high, split by a wall at x = 6, with the player at (3, 5). Five cells
    // to the right is (8, 5), beyond that wall. The fog is lifted last, because the lit area lies
    // around the player.
    void SetUp() override {
        World::SetUp();
        std::vector<std::string> rows = walled_room(20, 12);
        for (int y = 1; y < 11; y++) rows[y][6] = '#';
        set_map(rows, FOG_UNEXPLORED);
        place_player(3, 5);
        revealfog();
    }
};

TEST_F(Spells, SpadeJumpsFiveCellsAcrossWalls) {
    for (char tile : {'.', ',', '/'}) {
        // Starts again for each tile; otherwise the second jump would begin at x = 8, and the move
        // count and the log would carry over.
        SetUp();
        gmap[5][8] = tile;
        castmenu::dir = 1;
        EXPECT_EQ(dospell(0), 1) << tile;
        EXPECT_EQ(playermob.x, 8) << tile;
        EXPECT_EQ(playermob.y, 5) << tile;
        EXPECT_EQ(movecount, 1);
        EXPECT_EQ(log_texts(), std::vector<std::string>{"spell: spade"});
    }
    // The old spotlight is remembered, the new one is all that is visible.
    EXPECT_EQ(fogofwar[5][3], FOG_REMEMBERED);
    EXPECT_EQ(fogofwar[5][1], FOG_REMEMBERED);
    // The cells within three steps of the player, counted along rows and columns: 1 + 4 + 8 + 12 =
    // 25. Some lie on the wall at x = 6 or behind it, so walls do not cut the light off.
    EXPECT_EQ(count_fog(FOG_VISIBLE), 25);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 20; x++)
            if (fogofwar[y][x] == FOG_VISIBLE) {
                EXPECT_LE(std::abs(x - 8) + std::abs(y - 5), 3) << x << "," << y;
            }
}

TEST_F(Spells, SpadeInEveryDirection) {
    // An open room with no dividing wall, so that all four landings from (10, 10) are on floor.
    // The directions run clockwise from up: 0 up, 1 right, 2 down, 3 left.
    set_map(walled_room(20, 20), FOG_UNEXPLORED);
    struct Case { int dir, x, y; };
    const Case cases[] = {{0, 10, 5}, {1, 15, 10}, {2, 10, 15}, {3, 5, 10}};
    for (const Case& c : cases) {
        place_player(10, 10);
        castmenu::dir = c.dir;
        EXPECT_EQ(dospell(0), 1) << c.dir;
        EXPECT_EQ(playermob.x, c.x) << c.dir;
        EXPECT_EQ(playermob.y, c.y) << c.dir;
    }
}

TEST_F(Spells, SpadeRefusedWithoutATurn) {
    struct Case { int px, dir; char tile; const char* what; };
    // A tile is put on the landing cell (8, 5); 0 leaves the map as it is. The others fail by
    // position: up from y = 5 lands on the outer wall at y = 0, left from x = 3 gives -2, and
    // right from x = 16 gives 21 in a room 20 wide.
    const Case cases[] = {
        {3, 1, '#', "wall"},        {3, 1, ' ', "void"},          {3, 1, 'c', "opened chest"},
        {3, 1, 'C', "closed chest"}, {3, 1, '%', "ladder"},       {3, 1, 'j', "lit brazier"},
        {3, 0, 0, "outer wall"},    {3, 3, 0, "past the left edge"}, {16, 1, 0, "past the right edge"},
        {3, 7, 0, "no such direction"},
    };
    for (const Case& c : cases) {
        SetUp();
        place_player(c.px, 5);
        if (c.tile) gmap[5][8] = c.tile;
        revealfog();
        // Copied after revealfog(), so that a refused jump is compared with the fog as it stood
        // just before the cast.
        const auto fog = fogofwar;
        castmenu::dir = c.dir;
        EXPECT_EQ(dospell(0), 0) << c.what;
        EXPECT_EQ(playermob.x, c.px) << c.what;
        EXPECT_EQ(playermob.y, 5) << c.what;
        EXPECT_EQ(movecount, 0) << c.what;
        EXPECT_EQ(fogofwar, fog) << c.what;
        EXPECT_EQ(log_texts(), std::vector<std::string>{"spell: spade (fail, obstruction)"}) << c.what;
    }
}

TEST_F(Spells, SpadeOntoAMonsterSharesItsCell) {
    gmobs.push_back(monster(8, 5));
    castmenu::dir = 1;
    EXPECT_EQ(dospell(0), 1);
    EXPECT_EQ(playermob.x, 8);
    EXPECT_EQ(gmobs[0].x, 8);
    EXPECT_EQ(gmobs[0].y, 5);
    EXPECT_EQ(playermob.hp, 20);  // a monster on the player's cell neither moves nor strikes
    EXPECT_EQ(collision(8, 5), COLLISION_MOB);
}

TEST_F(Spells, HeartHealsUpToMaximum) {
    struct Case { int level, hp, maxhp, amount; };
    // The amounts fit 4 + level / 2 in whole numbers, cut to what is missing: level 3 gives 5, and
    // 18 of 20 leaves room for 2. Health already above the maximum, 24 of 20, is not pulled down.
    // A heal of 0 still takes the turn and shows its number.
    const Case cases[] = {
        {1, 20, 20, 0}, {1, 18, 20, 2}, {1, 10, 20, 4}, {1, 24, 20, 0}, {3, 10, 30, 5}, {4, 10, 30, 6},
    };
    for (const Case& c : cases) {
        SetUp();
        playermob.level = c.level;
        playermob.hp = c.hp;
        playermob.maxhp = c.maxhp;
        EXPECT_EQ(dospell(1), 1);
        EXPECT_EQ(playermob.hp, c.hp + c.amount) << c.hp << "/" << c.maxhp;
        const std::string n = std::to_string(c.amount);
        EXPECT_EQ(log_texts(), (std::vector<std::string>{"spell: heart", "-> bob (+" + n + ")"}));
        ASSERT_EQ(gtexts.size(), 1u);
        EXPECT_EQ(gtexts[0].x, 3);
        EXPECT_EQ(gtexts[0].y, 5);
        EXPECT_EQ(gtexts[0].kind, 1);
        EXPECT_EQ(gtexts[0].text, n);
        EXPECT_EQ(movecount, 1);
    }
}

TEST_F(Spells, ClubAndDiamondStrikeTheirFourCells) {
    struct Case { int type, level, damage; int cells[4][2]; int spared[2]; const char* line; };
    // Cells are offsets from the player, listed in the order the flames must appear: the club
    // strikes the four sides, the diamond the four corners. The spared cell is one the other spell
    // would strike. At level 5 the diamond deals 6, which leaves 4 of 10.
    const Case cases[] = {
        {2, 1, 4, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {1, 1}, "spell: club"},
        {3, 5, 6, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, {1, 0}, "spell: diamond"},
    };
    for (const Case& c : cases) {
        SetUp();
        set_map(walled_room(20, 20), FOG_UNEXPLORED);
        place_player(10, 10);
        playermob.level = c.level;
        for (auto& d : c.cells) gmobs.push_back(monster(10 + d[0], 10 + d[1], 10, 0, 5));
        // Added last, so it is gmobs[4], after the four that are struck.
        gmobs.push_back(monster(10 + c.spared[0], 10 + c.spared[1], 10, 0, 5, 1, 3, "spared"));
        EXPECT_EQ(dospell(c.type), 1);
        for (int i = 0; i < 4; i++) EXPECT_EQ(gmobs[i].hp, 10 - c.damage) << c.line << " " << i;
        EXPECT_EQ(gmobs[4].hp, 10) << c.line;
        ASSERT_EQ(effects.size(), 4u);
        ASSERT_GE(gtexts.size(), 4u);  // the four burns come before the monsters' blows
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(effects[i].x, 10 + c.cells[i][0]);
            EXPECT_EQ(effects[i].y, 10 + c.cells[i][1]);
            EXPECT_EQ(effects[i].type, 1);
            EXPECT_EQ(effects[i].name, "fireball");
            EXPECT_EQ(gtexts[i].x, 10 + c.cells[i][0]);
            EXPECT_EQ(gtexts[i].y, 10 + c.cells[i][1]);
            EXPECT_EQ(gtexts[i].kind, 0);
            EXPECT_EQ(gtexts[i].text, std::to_string(c.damage));
        }
        EXPECT_EQ(log_texts()[0], c.line);
        EXPECT_EQ(movecount, 1);
    }
}

TEST_F(Spells, FlamesStandWhereNoCreatureIs) {
    place_player(1, 5);  // beside the outer wall
    // With the player at x = 1 the club's first cell is the wall at x = 0. It gets a flame like
    // the others, but numbers come only from creatures struck.
    EXPECT_EQ(dospell(2), 1);
    ASSERT_EQ(effects.size(), 4u);
    EXPECT_EQ(effects[0].x, 0);  // on the wall itself
    EXPECT_EQ(effects[0].y, 5);
    EXPECT_TRUE(gtexts.empty());
    EXPECT_EQ(log_texts(), std::vector<std::string>{"spell: club"});
}

TEST_F(Spells, FireballKillingTheBossStartsTheVictory) {
    mob king = boss(4, 5);
    // The club deals 4 at level 1, enough for 3 health. The dead boss is taken off the list only
    // after the monsters' turn, which is why its blow is logged before its death.
    king.hp = 3;
    gmobs.push_back(king);
    EXPECT_EQ(dospell(2), 1);
    EXPECT_TRUE(gmobs.empty());
    std::vector<std::string> lines = log_texts();
    EXPECT_EQ(lines[0], "spell: club");
    EXPECT_EQ(lines[1], "gking hits bob: -3");  // slain, it still answers
    EXPECT_EQ(lines[2], "gking died. +100xp");
    // The spell only puts the fade on top of the game; the winning scene is left to the fade's
    // callback.
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::FADEBLACK}));
    EXPECT_EQ(fadeblack::callback, &callback_gotowinscene);
}

// Spells add to both lists and do not clear them. The heal brings the numbers to 2; the diamond
// then adds four flames to the one already there, making 5, and no number, since no creature
// stands in its cells.
TEST_F(Spells, LastTurnsNumbersAndFlamesStay) {
    gtexts.push_back({2, 2, 0, "7"});
    mob flame;
    flame.type = 1;
    effects.push_back(flame);
    playermob.hp = 10;
    EXPECT_EQ(dospell(1), 1);
    ASSERT_EQ(gtexts.size(), 2u);
    EXPECT_EQ(gtexts[0].text, "7");
    EXPECT_EQ(gtexts[1].text, "4");
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(dospell(3), 1);
    EXPECT_EQ(effects.size(), 5u);
    EXPECT_EQ(gtexts.size(), 2u);
}

TEST_F(Spells, UnknownTypeIsReportedOnStderr) {
    // The values just outside the valid 0 to 3, one on each side.
    for (int type : {4, -1}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(dospell(type), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dospell error: unknown spell type " + std::to_string(type) + "\n");
    }
    EXPECT_EQ(movecount, 0);
    EXPECT_TRUE(combat_log.empty());
    EXPECT_TRUE(effects.empty());
}

// Stops the game in every build, not only in debug ones.
TEST(SpellsDeathTest, HealNeedsATarget) {
    // The pattern is looked for in what the dying process writes to stderr, so the wording of the
    // check in doheal is part of this test.
    EXPECT_DEATH_IF_SUPPORTED(doheal(nullptr), "target != NULL");
}
