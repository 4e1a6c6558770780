#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "shell/debuginfo.h"
#include "shell/game_internal.h"
#include "support.h"
#include "shell/texture.h"
#include "fresh_fixture.h"
#include "shell/texture_internal.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

using Pacing = Fresh;
using Window = Fresh;
using DebugInfo = Fresh;

TEST_F(Pacing, SleepsToTheNextSixteenMillisecondSlot) {
    const struct {
        int diff;  // ms between the previous target and the end of this frame
        int delay;
        int late;
    } cases[] = {
        {5, 11, 0},    // on time: the next target is 16 ms after the last
        {0, 15, 0},    // under a millisecond of work
        {-3, 15, 0},   // woke early: still sleeps
        {1, 15, 0},
        {15, 1, 0},    // never a zero sleep
        {16, 15, 1},   // a whole period late
        {20, 12, 1},   // realigned to the grid
        {32, 15, 1},
        {250, 6, 1},   // first frame 250 ms after SDL started
    };
    for (const auto& c : cases) {
        int late = -1;
        EXPECT_EQ(game::frame_delay(c.diff, &late), c.delay) << c.diff;
        EXPECT_EQ(late, c.late) << c.diff;
    }
}

TEST_F(Pacing, ALateFrameIsReported) {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    game::waitscreen();
    SDL_Delay(40);  // a frame whose work overran two slots
    EXPECT_EQ(game::waitscreen(), 1);
    SDL_Quit();
}

TEST_F(Pacing, AnIdleWaitEndsInTheSlotOfTheFirstEvent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    game::waitscreen();
    Uint32 start = SDL_GetTicks();
    EXPECT_EQ(game::waitidle(3), 3);  // nothing came: all three slots
    EXPECT_GE(SDL_GetTicks() - start, 32u);
    SDL_Event e = {};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    EXPECT_EQ(game::waitidle(30), 1);  // already there: the first slot's end
    SDL_Event got = {};
    EXPECT_EQ(game::pollevent(&got), 1);  // and there for the loop to read
    EXPECT_EQ(got.type, static_cast<Uint32>(SDL_USEREVENT));
    SDL_Quit();
}

TEST_F(Pacing, FramesPerSecondIsCountedPerPeriodOfOverASecond) {
    const int t = 5000000;  // far from any earlier period
    game::framecount(t);    // starts a fresh period at t
    game::FPS = 0;
    for (int now = t + 10; now <= t + 1000; now += 10) game::framecount(now);
    EXPECT_EQ(game::FPS, 0);  // exactly 1000 ms is not over the period yet
    game::framecount(t + 1001);
    EXPECT_EQ(game::FPS, 101);  // 100 frames in the period, and this one
    game::framecount(t + 1002);
    EXPECT_EQ(game::FPS, 101);
}

TEST_F(Window, FixedWindowOverTheLogicalScreen) {
    game::width = 400;
    game::height = 300;
    ASSERT_EQ(game::sdlinit(), 0) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(game::win, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    SDL_RenderGetLogicalSize(game::ren, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(game::ren, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(SDL_WasInit(0), Uint32(29233));  // no sensor subsystem
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), "nearest");

    EXPECT_EQ(game::sdlquit(), 0);
    EXPECT_EQ(game::win, nullptr);
    EXPECT_EQ(game::ren, nullptr);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(game::sdlquit(), 0);  // harmless twice, or after a failed start
    game::width = 320;
    game::height = 240;
}

TEST_F(Window, InitBringsEverythingUpAndQuitTakesItDown) {
    for (const char* f : {"font.png", "sprites.png", "crown.png"})
        ASSERT_TRUE(std::ifstream(data_dir() + "/" + f)) << f << " missing: the images are part of the build";
    CaptureStdout();
    CaptureStderr();
    int r = game::init();
    std::string out = GetCapturedStdout();
    std::string err = GetCapturedStderr();
    ASSERT_EQ(r, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("qbfont was set correctly\n"), std::string::npos);
    EXPECT_EQ(game::width, 320);
    EXPECT_EQ(game::height, 240);
    ASSERT_NE(game::ren, nullptr);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(game::ren, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ASSERT_EQ(texture::textures.size(), 3u);
    EXPECT_EQ(game::qbfont, &texture::textures[0]);
    EXPECT_EQ(game::qbfont->name, "qbfont");

    EXPECT_EQ(game::quit(), 0);
    EXPECT_TRUE(texture::textures.empty());
    EXPECT_EQ(game::qbfont, nullptr);
    EXPECT_EQ(game::ren, nullptr);
    EXPECT_EQ(game::win, nullptr);
}

TEST_F(DebugInfo, WindowEventNamesInSdlOrder) {
    EXPECT_EQ(debuginfo::event_names.size(), 14u);
    EXPECT_EQ(debuginfo::event_names.begin()->first, 1);
    EXPECT_EQ(debuginfo::event_names.at(SDL_WINDOWEVENT_SHOWN), "SDL_WINDOWEVENT_SHOWN");
    EXPECT_EQ(debuginfo::event_names.at(SDL_WINDOWEVENT_SIZE_CHANGED), "SDL_WINDOWEVENT_SIZE_CHANGED");
    EXPECT_EQ(debuginfo::event_names.at(SDL_WINDOWEVENT_FOCUS_LOST), "SDL_WINDOWEVENT_FOCUS_LOST");
    EXPECT_EQ(debuginfo::event_names.at(SDL_WINDOWEVENT_CLOSE), "SDL_WINDOWEVENT_CLOSE");
    EXPECT_EQ(SDL_WINDOWEVENT_CLOSE, 14);
}
