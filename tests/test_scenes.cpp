/*
 * Runs the scene stack one step at a time and checks which scenes remain, how far a fade has got
 * and what has become of the player's name. The stack is a vector of scene numbers whose last
 * element is the current scene, so tests assign it outright and then call step_scene, which hands
 * one key token to that top scene. A fade is itself a scene pushed over another, with its level,
 * direction and follow-up in globals that outlive a step. The drawing tests put a small software
 * canvas in place of the renderer and read pixels instead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "loop.h"
#include "scenes/fade_internal.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "scenes/winscene.h"
#include "support.h"
#include "fresh_fixture.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using stack = std::vector<int>;
using namespace scene;

namespace {

// Frames as the main loop runs them: the token goes to the top scene.
void frames(int n, const std::string& key = "") {
    // The token is repeated on each step, so a key given here counts as pressed n times; the empty
    // default lets a fade run without input.
    for (int i = 0; i < n; i++) step_scene(key);
}

}  // namespace

using SceneStack = Fresh;
using FadeBlack = Fresh;
using FadeBlackDeathTest = Fresh;
using FadeWhite = Fresh;
using Title = Fresh;
using Victory = Fresh;

TEST_F(SceneStack, PushTopAndRemoveTheTopmostMatch) {
    scenestack.clear();
    // 0 means no scene, so it cannot serve as a scene's number.
    EXPECT_EQ(current(), 0);

    add(GAME);
    add(SPELLMENU);
    add(CASTMENU);
    // The result tells whether a scene was removed. One in the middle may go, and those above it
    // close the gap.
    EXPECT_EQ(clear(SPELLMENU), 1);
    EXPECT_EQ(scenestack, (stack{GAME, CASTMENU}));
    EXPECT_EQ(current(), CASTMENU);

    EXPECT_EQ(clear(WINSCENE), 0);
    EXPECT_EQ(scenestack, (stack{GAME, CASTMENU}));

    scenestack = {FADEBLACK, GAME, FADEBLACK, TITLE};
    // Of two equal entries the later one goes, so a scene buried deeper stays where it was.
    EXPECT_EQ(clear(FADEBLACK), 1);
    EXPECT_EQ(scenestack, (stack{FADEBLACK, GAME, TITLE}));

    scenestack = {GAME, FADEWHITE};
    CaptureStdout();
    show();
    // The stack is printed bottom first and as bare numbers, so renumbering GAME (2) or FADEWHITE
    // (7) changes this text.
    EXPECT_EQ(GetCapturedStdout(), "scenes: 2 7 \n");
}

TEST_F(SceneStack, NoStepForAnEmptyStackOrUnknownValues) {
    playermob.name = "";
    // Neither 0 nor 9 is a scene that can step. If the token fell through to the TITLE beneath,
    // the name would become "a".
    for (const stack& s : {stack{}, stack{TITLE, 0}, stack{TITLE, 9}}) {
        scenestack = s;
        step_scene("a");
        EXPECT_EQ(scenestack, s);
        EXPECT_EQ(playermob.name, "");
    }
}

// Out to black with a follow-up, in from black without one: 32 steps of 8
// each way, the last one clamped.
TEST_F(FadeBlack, FadesInThirtyTwoStepsThenRunsItsFollowUp) {
    // The follow-up is a plain function pointer and its lambda cannot capture, so what it sees
    // goes into statics, cleared again for each case.
    static stack seen;
    static int calls;
    struct Case { int dir, beneath, from, to; bool follow; };
    const Case cases[] = {{1, GAME, 0, 255, true}, {-1, TITLE, 255, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << c.dir);
        seen.clear();
        calls = 0;
        scenestack = {c.beneath};
        // The plus turns the lambda into a function pointer, which gives it and nullptr a common
        // type in the conditional.
        fadeblack::reset(c.dir, c.follow ? +[] {
            seen = scenestack;
            calls++;
        } : nullptr);
        EXPECT_EQ(scenestack, (stack{c.beneath, FADEBLACK}));
        EXPECT_EQ(fadeblack::fadeval, c.from);
        EXPECT_EQ(fadeblack::mdir, c.dir);
        // Step 31 gives 248 going out and 7 coming in; another full 8 would overshoot to 256 or
        // -1, hence the clamp on step 32.
        for (int i = 1; i <= 31; i++) {
            step_scene("");
            EXPECT_EQ(fadeblack::fadeval, c.from + c.dir * 8 * i);
        }
        EXPECT_EQ(current(), FADEBLACK);
        EXPECT_EQ(calls, 0);
        step_scene("");
        EXPECT_EQ(fadeblack::fadeval, c.to);
        EXPECT_EQ(calls, c.follow ? 1 : 0);
        // The fade was gone before its follow-up ran.
        if (c.follow) {
            EXPECT_EQ(seen, stack{c.beneath});
        }
        EXPECT_EQ(scenestack, stack{c.beneath});
    }
}

TEST_F(FadeBlack, AFollowUpThatReplacesTheSceneStaysDark) {
    scenestack = {GAME};
    // The follow-up pushes a new FADEBLACK through winscene::reset. The finished fade must leave
    // the stack before this runs, or its removal would take the new one away.
    fadeblack::reset(1, [] {
        scene::clear(GAME);
        winscene::reset();
    });
    // Exactly 32 steps: one more would already move the new fade-in from 255 to 247.
    frames(32);
    EXPECT_EQ(scenestack, (stack{WINSCENE, FADEBLACK}));
    EXPECT_EQ(fadeblack::fadeval, 255);
}

TEST_F(FadeBlack, ASecondRequestTakesTheRunningFadeOver) {
    static int firsts, seconds;
    firsts = seconds = 0;
    scenestack = {GAME};
    fadeblack::reset(1, [] { firsts++; });
    // A reset during a fade replaces the follow-up and pushes no second FADEBLACK, so the first
    // follow-up is dropped without being run.
    fadeblack::reset(1, [] { seconds++; });
    EXPECT_EQ(scenestack, (stack{GAME, FADEBLACK}));
    frames(32);
    EXPECT_EQ(scenestack, stack{GAME});
    EXPECT_EQ(firsts, 0);
    EXPECT_EQ(seconds, 1);
}

TEST_F(FadeBlack, KeysGoToTheFadeNotTheSceneBeneath) {
    playermob.name = "abc";
    scenestack = {TITLE};
    fadeblack::reset(-1, nullptr);
    // Were the title to get these tokens, five backspaces would empty "abc" and five letters would
    // then make "xxxxx". The fade still moves 10 steps of 8, down to 175.
    frames(5, "^bs");
    frames(5, "x");
    EXPECT_EQ(playermob.name, "abc");
    EXPECT_EQ(fadeblack::fadeval, 255 - 80);
}

TEST_F(FadeBlackDeathTest, OnlyTwoDirections) {
    // The pattern is matched against the dying process's standard error, so the wording of the
    // asserted condition counts. The bars are escaped because they would otherwise mean
    // alternatives.
    EXPECT_DEATH_IF_SUPPORTED(fadeblack::reset(0, nullptr), "dir == -1 \\|\\| dir == 1");
}

TEST_F(FadeWhite, PeaksAtOneSixtyAndEndsOnStepEighty) {
    scenestack = {GAME};
    fadewhite::reset();
    EXPECT_EQ(scenestack, (stack{GAME, FADEWHITE}));
    EXPECT_EQ(fadewhite::fadeval, 0);
    for (int i = 1; i <= 39; i++) {
        step_scene("^r");
        EXPECT_EQ(fadewhite::fadeval, 4 * i);
    }
    // Step 39 left 156. Step 40 reaches the peak and turns the direction round at once, so 160
    // lasts for one step only.
    step_scene("");
    EXPECT_EQ(fadewhite::fadeval, 160);
    EXPECT_EQ(fadewhite::mdir, -1);
    for (int i = 41; i <= 79; i++) {
        step_scene("");
        EXPECT_EQ(fadewhite::fadeval, 160 - 4 * (i - 40));
    }
    EXPECT_EQ(current(), FADEWHITE);
    // Step 79 left 4, and step 80 both reaches 0 and takes the scene off the stack.
    step_scene("");
    EXPECT_EQ(fadewhite::fadeval, 0);
    EXPECT_EQ(scenestack, stack{GAME});

    fadewhite::reset();  // starts afresh after a finished flash
    // The finished flash left the direction at -1, so reset has to set it again as well as the
    // level.
    EXPECT_EQ(fadewhite::mdir, 1);
    EXPECT_EQ(fadewhite::fadeval, 0);
}

namespace {

// The fades drawn for real: a software renderer into a surface wider than
// the logical screen, so the fill's extent shows.
class FadeDrawing : public testing::Test {
protected:
    Canvas* screen = nullptr;
    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = new Canvas(32, 24);
        // The renderer belongs to the canvas; game::ren only points at it, so it is valid just as
        // long as the canvas.
        game::ren = screen->ren;
        ASSERT_NE(game::ren, nullptr);
        game::width = 16;
        game::height = 12;
    }
    void TearDown() override {
        // These globals outlast the test, so the usual 320 by 240 is put back. GoogleTest runs
        // TearDown even after a failed ASSERT in SetUp; screen may then be null, which delete
        // accepts.
        game::width = 320;
        game::height = 240;
        game::ren = nullptr;
        delete screen;
        SDL_Quit();
    }
    void clear_to(Uint8 grey) {
        SDL_SetRenderDrawColor(game::ren, grey, grey, grey, 255);
        SDL_RenderClear(game::ren);
    }
    // The red channel at (x, y); the overlays are grey, so one channel tells.
    int at(int x, int y) {
        SDL_Color c = screen->at(x, y);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        return c.r;
    }
};

}  // namespace

TEST_F(FadeDrawing, TranslucentOverTheLogicalScreen) {
    clear_to(255);
    fadeblack::fadeval = 128;
    fadeblack::draw();
    // Black at alpha 128 leaves 255 * 127 / 255 = 127 of white, give or take the renderer's
    // rounding. (15, 11) is the last pixel inside the 16 by 12 logical screen; the next two points
    // lie just outside it.
    EXPECT_NEAR(at(0, 0), 127, 1);
    EXPECT_NEAR(at(15, 11), 127, 1);
    EXPECT_EQ(at(16, 0), 255);
    EXPECT_EQ(at(0, 12), 255);

    clear_to(0);
    fadewhite::fadeval = 160;
    fadewhite::draw();
    EXPECT_NEAR(at(8, 6), 160, 1);
}

TEST_F(FadeDrawing, ScenesDrawFromTheBottomUp) {
    fadewhite::fadeval = 160;
    fadeblack::fadeval = 255;
    clear_to(0);
    scenestack = {FADEWHITE, FADEBLACK};
    draw_scenes();
    EXPECT_EQ(at(4, 4), 0);  // the black fade on top covers the flash
    clear_to(0);
    scenestack = {FADEBLACK, FADEWHITE};
    draw_scenes();
    EXPECT_NEAR(at(4, 4), 160, 1);
}

// The title and the victory screen each open under a fade-in with no
// follow-up, and keep the last name.
TEST_F(Title, OpensWithAFadeInAndKeepsTheLastName) {
    struct Case { void (*reset)(); int scene; };
    const Case cases[] = {{titlemenu::reset, TITLE}, {winscene::reset, WINSCENE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        playermob.name = "ann";
        scenestack.clear();
        // A leftover follow-up is planted so that the nullptr check below proves the reset
        // replaced it.
        fadeblack::callback = [] {};
        c.reset();
        EXPECT_EQ(scenestack, (stack{c.scene, FADEBLACK}));
        EXPECT_EQ(fadeblack::fadeval, 255);
        EXPECT_EQ(fadeblack::mdir, -1);
        EXPECT_EQ(fadeblack::callback, nullptr);
        EXPECT_EQ(playermob.name, "ann");
    }
}

TEST_F(Title, NameRules) {
    scenestack = {TITLE};
    playermob.name = "";
    const struct {
        std::vector<std::string> keys;
        std::string name;
    } cases[] = {
        {{"h", "e", "r", "o", "1", "2", "3", "4", "5"}, "hero1234"},  // eight at most
        {{"^bs"}, "hero123"},
        {{"9", "z"}, "hero1239"},
        {{"^bs", "^bs", "^l", "^r", "^u", "^d", ""}, "hero12"},
        {{"^bs", "^bs", "^bs", "^bs", "^bs", "^bs", "^bs"}, ""},  // and one too many
        {{"^ret"}, ""},  // an empty name is not confirmed
    };
    // Each case goes on from the name the one before it left, so their order matters. In
    // "hero1239" the 9 takes the eighth place and the z is refused.
    for (const auto& c : cases) {
        for (const auto& k : c.keys) step_scene(k);
        EXPECT_EQ(playermob.name, c.name);
        EXPECT_EQ(scenestack, stack{TITLE}) << c.name;
    }
}

TEST_F(Title, ReturnStartsOneFadeAndThenTheGame) {
    scenestack = {TITLE};
    playermob.name = "bob";
    step_scene("^ret");
    step_scene("^ret");  // consumed by the fade
    step_scene("a");
    EXPECT_EQ(scenestack, (stack{TITLE, FADEBLACK}));
    EXPECT_EQ(playermob.name, "bob");
    EXPECT_EQ(fadeblack::mdir, 1);

    CaptureStdout();  // the new game prints its seed and floor
    // The two steps after the first return already moved the fade, so 30 more make up its 32.
    frames(30);
    std::string out = GetCapturedStdout();
    // The title is gone and the game opens under an opaque fade-in.
    EXPECT_EQ(scenestack, (stack{GAME, FADEBLACK}));
    EXPECT_EQ(fadeblack::fadeval, 255);
    EXPECT_EQ(fadeblack::mdir, -1);
    EXPECT_EQ(playermob.name, "bob");
    EXPECT_NE(out.find("seed: bob"), std::string::npos);
}

TEST_F(Victory, OnlyReturnLeavesAndItFadesBackToTheTitle) {
    playermob.name = "kim";
    scenestack.clear();
    winscene::reset();
    // The opening fade-in takes all 32 steps; until it is gone, the victory screen gets no keys.
    frames(32);
    EXPECT_EQ(scenestack, stack{WINSCENE});

    for (const char* k : {"a", "7", "^bs", "^l", "^u", ""}) step_scene(k);
    EXPECT_EQ(scenestack, stack{WINSCENE});

    step_scene("^ret");
    EXPECT_EQ(scenestack, (stack{WINSCENE, FADEBLACK}));
    EXPECT_EQ(fadeblack::fadeval, 0);
    // The return only pushed the fade-out, still at 0. Its 32nd step runs the follow-up, which
    // opens the title under a fade-in not yet stepped.
    frames(32);
    EXPECT_EQ(scenestack, (stack{TITLE, FADEBLACK}));
    EXPECT_EQ(fadeblack::fadeval, 255);
    EXPECT_EQ(fadeblack::mdir, -1);
    EXPECT_EQ(playermob.name, "kim");
}
