// Outlined text, the title screen and the victory screen.
#include "render_fixture.h"
#include "draw/text.h"

namespace {

class Screens : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        ASSERT_TRUE(font_draws()) << "the font routines draw nothing yet";
    }
    static Snapshot title() {
        clear();
        display::draw_titlemenu();
        return snap();
    }
    static Snapshot victory() {
        clear();
        display::draw_winscene();
        return snap();
    }
};

TEST_F(Screens, TextoutIsWhiteOverADarkRedOutline) {
    clear();
    text::outlined(100, 50, "Ab");
    Snapshot got = snap();
    clear();
    outlined(100, 50, "Ab");
    Snapshot want = snap();
    EXPECT_EQ(differences(got, want, SCREEN), "");
    // Only the outline colour and white appear, and both do.
    int red = 0, white = 0;
    for (int y = 46; y < 62; y++)
        for (int x = 96; x < 120; x++) {
            red += got.at(x, y) == Rgb{100, 0, 0};
            white += got.at(x, y) == Rgb{255, 255, 255};
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
}

TEST_F(Screens, EmptyTextoutDrawsNothingAndLeavesTheFontWhite) {
    game::qbcolor(0, 200, 0);
    clear();
    text::outlined(10, 10, "");
    game::qbprint(40, 40, "A");
    Snapshot got = snap();
    clear();
    text(40, 40, "A", {255, 255, 255});
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
}

TEST_F(Screens, TitleLinesAreCentredWithTheCrownAtDoubleSize) {
    struct Case { std::string name; int phase; std::string line; int x; } cases[] = {
        {"abcdefgh", 1, "ABCDEFGH_", 124},
        {"abcdefgh", 0, "ABCDEFGH ", 124},
        {"ab3", 1, "AB3_", 144},
        {"", 1, "_", 156},
        {"", 0, " ", 156},
    };
    for (const Case& c : cases) {
        playermob.name = c.name;
        display::animstate = c.phase;
        Snapshot got = title();
        clear();
        outlined(68, 40, "Crypt of the Ash Tyrant");
        copy(crown, {0, 0, 32, 32}, {128, 60, 64, 64});
        outlined(148, 140, "VS.");
        outlined(c.x, 170, c.line);
        Snapshot want = snap();
        ASSERT_GT(ink(want, {128, 60, 64, 64}), 0) << "the crown image is empty";
        EXPECT_EQ(differences(got, want, SCREEN), "") << "'" << c.name << "' phase " << c.phase;
        EXPECT_EQ(playermob.name, c.name);  // only a copy is raised
    }
}

TEST_F(Screens, CursorBlinksOnlyInItsOwnCell) {
    playermob.name = "ab";
    display::animstate = 0;
    Snapshot off = title();
    display::animstate = 1;
    Snapshot on = title();
    // "AB_" starts at 148; the cursor cell is 164..171, with its outline 2 more each side.
    EXPECT_EQ(differences(on, off, {0, 0, 162, H}), "");
    EXPECT_EQ(differences(on, off, {174, 0, W - 174, H}), "");
    EXPECT_NE(differences(on, off, {162, 166, 12, 16}), "");
}

TEST_F(Screens, VictoryLinesAreCentred) {
    playermob.name = "ab3";
    Snapshot got = victory();
    clear();
    outlined(80, 40, "Congratulations AB3!");
    outlined(76, 80, "You have defeated the");
    outlined(116, 100, "ASH TYRANT!");
    outlined(44, 140, "Well done, heroic adventurer!");
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
    EXPECT_EQ(playermob.name, "ab3");
}

TEST_F(Screens, LinesWiderThanANarrowScreenStartLeftOfIt) {
    // Odd widths show the quotient truncated toward zero: (101 - 160) / 2 is -29.
    game::width = 101;
    playermob.name = "ab3";
    Snapshot got = victory();
    clear();
    outlined(-29, 40, "Congratulations AB3!");
    outlined(-33, 80, "You have defeated the");
    outlined(6, 100, "ASH TYRANT!");
    outlined(-65, 140, "Well done, heroic adventurer!");
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
}

// The cached outlined texts give the very pixels of drawing each letter,
// because the font's alpha is only 0 or 255: blending a letter over a
// clear texture and then that texture over the screen is then the same as
// blending the letter over the screen. A font with soft edges would break it.
TEST_F(Screens, TheFontIsOpaqueOrClearOnly) {
    SDL_Surface* loaded = IMG_Load((data_dir() + "/font.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    int none = 0, opaque = 0, other = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
            int a = v & 255;
            (a == 0 ? none : a == 255 ? opaque : other)++;
        }
    SDL_FreeSurface(s);
    EXPECT_EQ(other, 0);
    EXPECT_GT(none, 0);
    EXPECT_GT(opaque, 0);
}

TEST_F(Screens, CachedOutlinedTextsDrawTheSamePixels) {
    struct Case { int x, y; std::string text; int scale; } cases[] = {
        {100, 50, "Ab", 1},
        {-29, 40, "Congratulations AB3!", 1},  // cut at the left edge
        {300, 230, "edge", 1},                 // and at the bottom right
        {20, 20, std::string("a\xc8z_ "), 1},  // a byte off the sheet leaves a blank cell
        {10, 30, "VS.", 2},                    // the window's doubled logical size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SDL_RenderSetLogicalSize(renderer, W / c.scale, H / c.scale);
        text::use_cache(0);
        clear(0, 40, 80);
        text::outlined(c.x, c.y, c.text);
        Snapshot want = snap();
        text::use_cache(1);
        for (int again = 0; again < 2; again++) {  // drawn into the cache, then from it
            clear(0, 40, 80);
            text::outlined(c.x, c.y, c.text);
            EXPECT_EQ(differences(snap(), want, SCREEN), "");
        }
        // The font is left white either way.
        clear();
        game::qbprint(0, 0, "A");
        Snapshot white = snap();
        clear();
        text(0, 0, "A", {255, 255, 255});
        EXPECT_EQ(differences(white, snap(), SCREEN), "");
        text::drop_cache();
        text::use_cache(0);
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_RenderSetScale(renderer, 1, 1);
        SDL_RenderSetViewport(renderer, nullptr);
    }
}

}  // namespace
