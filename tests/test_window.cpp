// The window: its size from the scale, its title, fullscreen and the scaling
// rule, on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include "fresh_fixture.h"
#include "shell/game_internal.h"
#include "shell/settings.h"
#include "shell/window.h"

namespace {

class PlayerWindow : public Fresh {
protected:
    void SetUp() override {
        Fresh::SetUp();
        settings::reset();
    }
    void TearDown() override {
        game::sdlquit();
        settings::reset();
        game::width = 320;
        game::height = 240;
    }
};

}  // namespace

// A scale too large for the desktop comes down to the largest that fits,
// with one line; one that fits, or no scale, is left alone and says nothing.
TEST_F(PlayerWindow, AScaleThatDoesNotFitTheScreenIsLowered) {
    struct row {
        int scale, usable_w, usable_h, want;
        const char* line;
    };
    const row rows[] = {
        {8, 800, 600, 2, "cota: scale 8 does not fit the 800x600 screen; scale 2 instead\n"},
        {8, 1920, 1050, 4, "cota: scale 8 does not fit the 1920x1050 screen; scale 4 instead\n"},
        {3, 300, 200, 1, "cota: scale 3 does not fit the 300x200 screen; scale 1 instead\n"},
        {3, 960, 720, 3, ""},
        {0, 100, 100, 0, ""},
    };
    for (const row& r : rows) {
        settings::scale = r.scale;
        testing::internal::CaptureStdout();
        EXPECT_EQ(window::fit_scale(320, 240, r.usable_w, r.usable_h), r.line[0] ? 1 : 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.line);
        EXPECT_EQ(settings::scale, r.want);
    }
    settings::scale = 0;
}

TEST_F(PlayerWindow, SizeFromTheScale) {
    struct row {
        int scale, w, h, want_w, want_h;
    };
    const row rows[] = {
        {0, 320, 240, 640, 480},  // no scale: the fixed window, whatever the screen
        {0, 400, 300, 640, 480}, {1, 320, 240, 320, 240}, {2, 320, 240, 640, 480},
        {3, 320, 240, 960, 720}, {8, 320, 240, 2560, 1920}, {2, 400, 300, 800, 600},
    };
    for (const row& r : rows) {
        settings::scale = r.scale;
        int w = 0, h = 0;
        window::size(r.w, r.h, &w, &h);
        EXPECT_EQ(w, r.want_w) << r.scale;
        EXPECT_EQ(h, r.want_h) << r.scale;
    }
}

TEST_F(PlayerWindow, OpensWithTheTitleAndScalesByWholeMultiplesOnlyWhenAsked) {
    struct row {
        int scale, fullscreen;
        int w, h;
        bool full, integer;
    };
    const row rows[] = {
        {0, 0, 640, 480, false, false},  // as it always was
        {3, 0, 960, 720, false, true},
        {0, 1, 0, 0, true, true},
    };
    for (const row& r : rows) {
        settings::scale = r.scale;
        settings::fullscreen = r.fullscreen;
        ASSERT_EQ(game::sdlinit(), 0);
        EXPECT_STREQ(SDL_GetWindowTitle(game::win), "Crypt of the Ash Tyrant");
        EXPECT_EQ(window::is_fullscreen(game::win), r.full);
        EXPECT_EQ(SDL_RenderGetIntegerScale(game::ren) == SDL_TRUE, r.integer);
        if (!r.full) {
            int w = 0, h = 0;
            SDL_GetWindowSize(game::win, &w, &h);
            EXPECT_EQ(w, r.w);
            EXPECT_EQ(h, r.h);
        }
        // F11 there and back: the default window loses whole multiples again.
        ASSERT_EQ(window::toggle_fullscreen(game::win, game::ren), 0);
        EXPECT_EQ(window::is_fullscreen(game::win), !r.full);
        EXPECT_EQ(SDL_RenderGetIntegerScale(game::ren) == SDL_TRUE, !r.full || r.scale > 0);
        ASSERT_EQ(window::toggle_fullscreen(game::win, game::ren), 0);
        EXPECT_EQ(window::is_fullscreen(game::win), r.full);
        EXPECT_EQ(SDL_RenderGetIntegerScale(game::ren) == SDL_TRUE, r.integer);
        game::sdlquit();
    }
}
