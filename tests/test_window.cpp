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
