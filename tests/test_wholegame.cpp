// Whole games, headless, from the title through the floors to the boss or to
// the player's death, fed key tokens frame by frame as the main loop does.
#include <gtest/gtest.h>
#include "../tools/floorcheck.h"
#include "rules/gamestate.h"
#include "playdriver.h"
#include "support.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "rules/world.h"

namespace {

// One turn of the path-finding player; false when it has nowhere to go.
bool play_turn() {
    if (scene::current() == scene::CARDPICKER) {
        frame("z");
        return true;
    }
    if (scene::current() != scene::GAME) {
        frame("");
        return true;
    }
    int gx, gy;
    if (!find_goal(&gx, &gy)) return false;
    std::string key = step_toward(gx, gy);
    frame(key.empty() ? "z" : key);
    return true;
}

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        driver_open();
        cheats = {"cota"};
        titlemenu::reset();
    }
    void TearDown() override { cheats = {"cota"}; }
    floorcheck::nullbuf sink;  // the floor pictures
    floorcheck::coutto quiet{&sink};
};

TEST_F(WholeGame, FromTheTitleToTheBossAndBack) {
    cheats = {"cota", "power5", "level5"};
    ASSERT_TRUE(start_from_title("hero"));
    EXPECT_EQ(dungeon_floor, 5);
    int floors_seen = 1, last_floor = dungeon_floor;
    bool won = false;
    for (int turn = 0; turn < 20000 && !won; turn++) {
        ASSERT_TRUE(play_turn()) << "stuck on floor " << dungeon_floor;
        ASSERT_GT(playermob.hp, 0) << "the strong player died on floor " << dungeon_floor;
        if (dungeon_floor != last_floor) {
            floors_seen++;
            last_floor = dungeon_floor;
        }
        won = scene::current() == scene::WINSCENE;
    }
    ASSERT_TRUE(won) << "no victory after " << floors_seen << " floors";
    // The victory scene waits for Return, then the title comes back with the name.
    for (int i = 0; i < 100; i++) frame("a");
    EXPECT_EQ(scene::current(), scene::WINSCENE);
    frame("^ret");
    ASSERT_TRUE(run_until_scene(scene::TITLE));
    EXPECT_EQ(playermob.name, "hero");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(WholeGame, DeathReturnsToTheTitleWithTheNameKept) {
    cheats = {"cota", "level5"};
    ASSERT_TRUE(start_from_title("doomed"));
    bool dead = false;
    for (int turn = 0; turn < 5000 && !dead; turn++) {
        if (scene::current() == scene::GAME) {
            // Walk to a monster, then stand still and take the blows.
            std::string key = step_to_a_monster();
            frame(key.empty() ? "z" : key);
        } else {
            frame(scene::current() == scene::CARDPICKER ? "z" : "");
        }
        dead = scene::current() == scene::TITLE;
    }
    ASSERT_TRUE(dead);
    EXPECT_EQ(playermob.hp, 0);
    EXPECT_EQ(playermob.name, "doomed");
    ASSERT_TRUE(run_until_scene(scene::TITLE));
    // Return at once starts the same dungeon again.
    frame("^ret");
    ASSERT_TRUE(run_until_scene(scene::GAME));
    EXPECT_EQ(playermob.hp, 20);
    EXPECT_EQ(seed, stringtoseed("doomed"));
}

}  // namespace
