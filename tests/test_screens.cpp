// Outlined text, the title screen and the victory screen.
#include "render_fixture.h"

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
    display::textout(100, 50, "Ab");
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
    display::textout(10, 10, "");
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

}  // namespace
