// Whole games, headless, from the title through the floors to the boss or to
// the player's death, fed key tokens frame by frame as the main loop does.
#include <gtest/gtest.h>
#include <cmath>
#include <iostream>
#include <sstream>
#include "gamestate.h"
#include "mapgen/boxmap.h"
#include "playdriver.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "world.h"

namespace {

struct QuietOutput {
    std::stringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    ~QuietOutput() { std::cout.rdbuf(old); }
};

// Where the player heads: the boss when it is on the floor, else the ladder.
bool find_goal(int* gx, int* gy) {
    for (const mob& m : gmobs)
        if (m.type == 5) {
            *gx = m.x;
            *gy = m.y;
            return true;
        }
    for (size_t y = 0; y < gmap.size(); y++) {
        size_t x = gmap[y].find('%');
        if (x != std::string::npos) {
            *gx = static_cast<int>(x);
            *gy = static_cast<int>(y);
            return true;
        }
    }
    return false;
}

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
        driver_open();
        scene::scenestack.clear();
        cheats = {"cota"};
        titlemenu::reset();
    }
    void TearDown() override { cheats = {"cota"}; }
    QuietOutput quiet;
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
            // Walk to the nearest monster, then stand still and take the blows.
            const mob* nearest = nullptr;
            double best = 1e9;
            for (const mob& m : gmobs) {
                double d = std::hypot(m.x - playermob.x, m.y - playermob.y);
                if (d < best) best = d, nearest = &m;
            }
            std::string key = nearest && best > 1.5 ? step_toward(nearest->x, nearest->y) : "";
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
