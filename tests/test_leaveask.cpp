// F4 leaves a run: from the dungeon, the spell menu and aiming, and nowhere
// else; z ends it as quit and goes back to the title, x plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fresh_fixture.h"
#include "input/keymap.h"
#include "playdriver.h"
#include "rules/gamestate.h"
#include "runs/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "rules/world.h"

namespace {

using stack = std::vector<int>;

class Leave : public Fresh {
protected:
    static void f4() {
        userinput in;
        in.command = keymap::LEAVE;
        in.pressed = 1;
        frame_with(in, 0);
    }
};

}  // namespace

TEST_F(Leave, F4AsksInTheRunAndZGoesBackToTheTitleWithTheName) {
    using namespace scene;
    for (const stack& where : {stack{GAME}, stack{GAME, SPELLMENU}, stack{GAME, SPELLMENU, CASTMENU}}) {
        reset_game_state();
        cheats = {"cota"};
        titlemenu::reset();
        ASSERT_TRUE(start_from_title("hero"));
        frame("z");
        for (size_t i = 1; i < where.size(); i++) scene::add(static_cast<SCENETYPE>(where[i]));
        f4();
        stack asked = where;
        asked.push_back(LEAVEASK);
        ASSERT_EQ(scene::scenestack, asked);
        // Other keys change nothing, and no frame of the run passes.
        int frame_then = run_frame();
        for (const char* key : {"^r", "s", "a", "", "^ret"}) frame(key);
        EXPECT_EQ(scene::scenestack, asked);
        EXPECT_EQ(run_frame(), frame_then);
        frame("x");
        EXPECT_EQ(scene::scenestack, where);
        f4();
        frame("z");
        EXPECT_EQ(scene::scenestack, (stack{TITLE, FADEBLACK}));
        EXPECT_EQ(runtrack::last_run().outcome, "quit");
        EXPECT_EQ(runtrack::last_run().moves, 1);
        EXPECT_EQ(run_frame(), -1);
        EXPECT_EQ(playermob.name, "hero");  // kept for the title
        // Another name from there starts a new run.
        ASSERT_TRUE(run_until_scene(TITLE));
        frame("^bs");
        frame("s");
        frame("^ret");
        ASSERT_TRUE(run_until_scene(GAME));
        EXPECT_EQ(playermob.name, "hers");
        EXPECT_EQ(movecount, 0);
    }
}

// Over the help, the history and the best runs F4 is a key like any other:
// it closes them.
TEST_F(Leave, F4DoesNothingOutsideTheRun) {
    using namespace scene;
    for (const stack& where : {stack{TITLE}, stack{GAME, CARDPICKER}, stack{WINSCENE}, stack{DEATHSUMMARY},
                               stack{GAME, FADEWHITE}, stack{TITLE, FADEBLACK}}) {
        scene::scenestack = where;
        f4();
        EXPECT_EQ(scene::scenestack, where) << where.back();
    }
}
