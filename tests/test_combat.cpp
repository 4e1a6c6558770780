/*
 * Covers what follows from a blow: damage, deaths, experience, level gain, chest rewards and the
 * way to the victory screen. The tests put creatures and player values straight into the world's
 * globals, call one rule and compare the log lines, the player and the scene stack. cleardead is
 * where the rules meet, since it removes the dead, awards experience, raises the level and starts
 * the fade when the boss is among them. Table tests call SetUp again for every row, as the log and
 * the floating texts would otherwise pile up.
 */
#include <cstdlib>
#include "fixture.h"
#include "rules/chance.h"

using namespace action;

class Combat : public World {};

// 3 - 1 gives 2, while 1 - 5 and 2 - 2 are both lifted to 1. In the last row 6 points hit a
// creature with 4 hp and leave it at -2, so hp is not stopped at 0.
TEST_F(Combat, DamageIsAttackMinusDefenceAtLeastOne) {
    struct Case { int atk, def, hp, damage; };
    const Case cases[] = {{3, 1, 10, 2}, {1, 5, 10, 1}, {2, 2, 10, 1}, {6, 0, 4, 6}};
    for (const Case& c : cases) {
        SetUp();
        // The numbers are x, y, hp, attack, defence, level and experience, in that order.
        mob a = monster(1, 1, 5, c.atk, 0, 1, 3, "scorp");
        mob d = monster(2, 3, c.hp, 1, c.def, 1, 3, "ghost");
        doattack(&a, &d);
        EXPECT_EQ(d.hp, c.hp - c.damage) << c.atk << " vs " << c.def;
        ASSERT_EQ(gtexts.size(), 1u);
        EXPECT_EQ(gtexts[0].x, 2);
        EXPECT_EQ(gtexts[0].y, 3);
        EXPECT_EQ(gtexts[0].kind, 0);
        EXPECT_EQ(gtexts[0].text, std::to_string(c.damage));
        EXPECT_EQ(log_texts(), std::vector<std::string>{"scorp hits ghost: -" + std::to_string(c.damage)});
    }
}

// At player level 4 a level 1 monster is too weak, as 1 < 4 - 2, but a level 2 one still counts.
// Either way the body is removed and the death logged.
TEST_F(Combat, ExperienceNeedsMonsterLevelAtLeastPlayerLevelMinusTwo) {
    struct Case { int mlevel, plevel; bool awarded; };
    const Case cases[] = {{1, 3, true}, {1, 4, false}, {2, 4, true}, {5, 1, true}};
    for (const Case& c : cases) {
        SetUp();
        playermob.level = c.plevel;
        gmobs.push_back(monster(1, 1, 0, 1, 0, c.mlevel, 3));
        cleardead();
        EXPECT_TRUE(gmobs.empty());
        EXPECT_EQ(playermob.xp, c.awarded ? 3 : 0) << c.mlevel << " / " << c.plevel;
        EXPECT_EQ(log_texts(), std::vector<std::string>{c.awarded ? "cakey died. +3xp" : "cakey died."});
    }
}

TEST_F(Combat, DeathsAreHandledInListOrderWithTheRaisedLevel) {
    playermob.level = 3;
    // The 80 points are just what level 3 needs to rise. The living monster in the middle must
    // survive the removal of its neighbours, and the -4 further down counts as dead just as 0
    // does.
    gmobs.push_back(monster(1, 1, 0, 1, 0, 5, 80, "ghost"));
    gmobs.push_back(monster(2, 1, 5, 1, 0, 1, 3, "alive"));
    gmobs.push_back(monster(3, 1, -4, 1, 0, 1, 3, "cakey"));
    cleardead();
    // The ghost lifts the player to level 4, so the level 1 cakey gives nothing.
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"ghost died. +80xp", "LEVEL UP!", "cakey died."}));
    ASSERT_EQ(gmobs.size(), 1u);
    EXPECT_EQ(gmobs[0].name, "alive");
    EXPECT_EQ(playermob.level, 4);
}

// The need doubles with each level: 20, 40, 80 and, at level 5, 320. One call raises one level at
// most and keeps the remainder of a division, not the difference: 45 at level 1 leaves 45 % 20 =
// 5, and 100 leaves 0.
TEST_F(Combat, LevelThresholdAndRemainder) {
    struct Case { int level, xp, newlevel, newxp; };
    const Case cases[] = {
        {1, 19, 1, 19}, {1, 20, 2, 0}, {1, 45, 2, 5}, {1, 100, 2, 0},
        {2, 39, 2, 39}, {2, 40, 3, 0}, {3, 85, 4, 5}, {5, 319, 5, 319}, {5, 330, 6, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        playermob.level = c.level;
        playermob.xp = c.xp;
        bool gained = c.newlevel != c.level;
        EXPECT_EQ(level_up(), gained ? 1 : 0) << c.level << "/" << c.xp;
        EXPECT_EQ(playermob.level, c.newlevel) << c.level << "/" << c.xp;
        EXPECT_EQ(playermob.xp, c.newxp) << c.level << "/" << c.xp;
        // A gained level adds 4 to maxhp and the same 4 to hp in this setting, where the player
        // starts with 20 of each.
        EXPECT_EQ(playermob.maxhp, gained ? 24 : 20);
        EXPECT_EQ(playermob.hp, gained ? 24 : 20);
        EXPECT_EQ(log_texts(), gained ? std::vector<std::string>{"LEVEL UP!"} : std::vector<std::string>{});
    }
}

// A seed whose first draw % 6 is r.
static unsigned seed_giving(int r) {
    // The test draw uses up the first number, so the caller has to seed again with the result
    // before the real draw.
    for (unsigned s = 1;; s++) {
        chance::seed(s);
        if (chance::rand() % 6 == r) return s;
    }
}

TEST_F(Combat, ChestRewardsWithUpgradesCappedByLevel) {
    // Roll 1 is the sword and roll 2 the mail, given only while the value is below the player's
    // level: at level 2 an attack of 1 becomes 2, but an attack of 2 gets the bean. The result is
    // 1 for an upgrade and 0 for a bean.
    struct Case { int roll, level, atk, def; int result; const char* line; int atk_after, def_after, hp_after; };
    const Case cases[] = {
        {1, 2, 1, 0, 1, "you got sword+2", 2, 0, 20},
        {1, 2, 2, 0, 0, "you got a bean! +4 hp", 2, 0, 24},
        {2, 1, 1, 0, 1, "you got mail+1", 1, 1, 20},
        {2, 1, 1, 1, 0, "you got a bean! +4 hp", 1, 1, 24},
        {0, 1, 1, 0, 0, "you got a bean! +4 hp", 1, 0, 24},
        {5, 3, 1, 0, 0, "you got a bean! +4 hp", 1, 0, 24},
    };
    for (const Case& c : cases) {
        SetUp();
        playermob.level = c.level;
        playermob.atk = c.atk;
        playermob.def = c.def;
        chance::seed(seed_giving(c.roll));
        EXPECT_EQ(chest_item(), c.result) << c.line;
        EXPECT_EQ(log_texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(playermob.atk, c.atk_after) << c.line;
        EXPECT_EQ(playermob.def, c.def_after) << c.line;
        EXPECT_EQ(playermob.hp, c.hp_after) << c.line;  // a bean may pass maxhp
        EXPECT_EQ(playermob.maxhp, 20);
    }
}

// The boss comes first in the list, yet the death after it is still logged before the fade begins.
// Its 100 points raise the player from level 1 to 2, where a level 1 monster still gives
// experience.
TEST_F(Combat, BossDeathLogsEveryDeathThenStartsTheVictory) {
    mob king = boss(3, 3);
    king.hp = 0;
    gmobs.push_back(king);
    gmobs.push_back(monster(4, 4, 0));
    cleardead();
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"gking died. +100xp", "LEVEL UP!", "cakey died. +3xp"}));
    // The game stays under the fade; it is the fade's callback that takes it off the stack.
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::FADEBLACK}));
    EXPECT_EQ(fadeblack::mdir, 1);
    EXPECT_EQ(fadeblack::callback, &callback_gotowinscene);
}

TEST_F(Combat, OrdinaryDeathsStartNoFade) {
    gmobs.push_back(monster(4, 4, 0));
    cleardead();
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::GAME});
}

TEST_F(Combat, VictoryCallbackLeavesTheGame) {
    callback_gotowinscene();
    EXPECT_EQ(count_scene(scene::GAME), 0);
    EXPECT_EQ(count_scene(scene::WINSCENE), 1);
}

// Stops the game in every build, not only in debug ones.
TEST(CombatDeathTest, BlowNeedsBothCreatures) {
    // EXPECT_DEATH runs the call in a child process and matches the text against its stderr, so
    // the abort does not end the test program.
    mob m;
    EXPECT_DEATH_IF_SUPPORTED(doattack(&m, nullptr), "attacker != NULL && defender != NULL");
    EXPECT_DEATH_IF_SUPPORTED(doattack(nullptr, &m), "attacker != NULL && defender != NULL");
}
