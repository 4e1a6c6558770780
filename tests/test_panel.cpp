// The status panel: parchment, hand, draw pile, pointer, figures, combat log.
#include <iomanip>

#include "render_fixture.h"

namespace {

const Rgb BLACK = {0, 0, 0}, GREY = {70, 70, 70}, BLUE = {0, 50, 160}, RED = {255, 0, 0};
const Rgb GREEN = {0, 200, 0}, YELLOW = {230, 230, 0}, MOVES = {200, 80, 80}, WHITE = {230, 230, 230};
// Comparisons are limited to these rectangles, so a test need only redraw the part it checks: a
// test of the figures can leave out parchment and cards because neither reaches x 160.
const SDL_Rect PARCHMENT_AREA = {0, 0, 120, 40};
const SDL_Rect FIGURES_AREA = {160, 0, 160, 50};
const SDL_Rect LOG_AREA = {0, 150, 260, 90};

// The tests take `got` from the game's own drawing first, then clear the same screen to the same
// grey and build `want` by hand from sprites and text. A snapshot taken after the second clear
// would lose the game's picture.
class Panel : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        // A fatal failure in SetUp keeps the test body from running. Without glyphs the text would
        // be missing from both pictures and the comparisons would prove nothing.
        ASSERT_TRUE(font_draws()) << "the font routines draw nothing yet";
        // The player of a fresh game.
        playermob.hp = playermob.maxhp = 20;
        playermob.xp = 0;
    }
    // The map beneath is grey here, so that black shadows show.
    static Snapshot panel(int pointer = 0) {
        clear(90, 90, 90);
        display::draw_spellmenu(pointer);
        return snap();
    }
    // The value indexes `faces`, and the face sits one pixel inside the back. A value outside 0 to
    // 3, such as the 4 used for the draw pile, leaves the bare back.
    static void card(int value, int x, int y) {
        static const SDL_Rect faces[] = {display::spade, display::heart, display::club, display::diamond};
        const SDL_Rect& back = display::cardback;
        copy(sheet, back, {x, y, back.w, back.h});
        if (value >= 0 && value < 4) copy(sheet, faces[value], {x + 1, y + 1, faces[value].w, faces[value].h});
    }
    static void parchment() {
        const SDL_Rect& p = display::parchment;
        copy(sheet, p, {1, 1, p.w, p.h});
    }
    static void right_aligned(int row, const std::string& s, Rgb c) {
        // Glyphs are 8 pixels wide and one pixel stays free at the right: on a screen 320 wide,
        // "20/20" in row 0 starts at 320 - 40 - 1 = 279, y 1.
        shadowed(W - 8 * int(s.size()) - 1, 8 * row + 1, s, BLACK, c);
    }
    static void figures(const std::string& hp, const std::string& moves = "0m") {
        right_aligned(0, hp, GREEN);
        right_aligned(1, "1 atk", YELLOW);
        right_aligned(2, "0 def", YELLOW);
        right_aligned(3, "1 lvl", YELLOW);
        right_aligned(4, "0 xp", YELLOW);
        right_aligned(5, moves, MOVES);
    }
    static void deal(std::vector<int> pile) {
        // The hand repeats the first cards of the pile, at most three, and the pile keeps them. A
        // pile of 4 therefore leaves 1 to draw, and a pile of 1 gives a hand of one.
        cards::deck = cards::playdeck = pile;
        cards::hand.assign(pile.begin(), pile.begin() + std::min<size_t>(3, pile.size()));
    }
};

TEST_F(Panel, AtGameStartOneHeartNoPileAndTheStartingFigures) {
    deal({1});
    Snapshot got = panel();
    clear(90, 90, 90);
    parchment();
    card(1, 23, 7);
    figures("20/20");
    Snapshot want = snap();
    // Guards the comparison below: if the card sprite were blank, two pictures without a card
    // would still be equal.
    ASSERT_GT(ink(want, {23, 7, 16, 18}), 0);
    EXPECT_EQ(differences(got, want, SCREEN), "");
}

TEST_F(Panel, DrawPileStacksUpToThreeBacksWithTheFullCount) {
    // The count is the pile less the three in hand, while the backs stop at three: 10 cards show
    // three backs and "7". Each further back lies 2 right and 2 up, and the count sits 4 right and
    // 5 below the top back's corner, as 78 + 4 = 82 and 3 + 5 = 8.
    struct Case { int pile; std::vector<SDL_Point> backs; std::string count; SDL_Point at; } cases[] = {
        {4, {{74, 7}}, "1", {78, 12}},
        {5, {{74, 7}, {76, 5}}, "2", {80, 10}},
        {8, {{74, 7}, {76, 5}, {78, 3}}, "5", {82, 8}},
        {10, {{74, 7}, {76, 5}, {78, 3}}, "7", {82, 8}},
    };
    for (const Case& c : cases) {
        deal(std::vector<int>(c.pile, 2));
        Snapshot got = panel();
        clear(90, 90, 90);
        parchment();
        for (int i = 0; i < 3; i++) card(2, 23 + 17 * i, 7);
        for (SDL_Point b : c.backs) card(4, b.x, b.y);
        shadowed(c.at.x, c.at.y, c.count, GREY, BLUE);
        Snapshot want = snap();
        EXPECT_EQ(differences(got, want, PARCHMENT_AREA), "") << c.pile << " cards";
    }
}

TEST_F(Panel, EveryCardFaceOnItsBack) {
    deal({0, 3, 2});
    Snapshot got = panel();
    clear(90, 90, 90);
    parchment();
    card(0, 23, 7);
    card(3, 40, 7);
    card(2, 57, 7);
    EXPECT_EQ(differences(got, snap(), PARCHMENT_AREA), "");
}

TEST_F(Panel, HitPointsPaddedToTwoDigits) {
    // Padding only fills up to two characters: 7 becomes "07", while 100 and -3 are already wide
    // enough and stay as they are.
    struct Case { int hp, maxhp; std::string text; } cases[] = {
        {7, 9, "07/09"}, {100, 120, "100/120"}, {0, 5, "00/05"}, {-3, 20, "-3/20"},
    };
    for (const Case& c : cases) {
        playermob.hp = c.hp;
        playermob.maxhp = c.maxhp;
        Snapshot got = panel();
        clear(90, 90, 90);
        figures(c.text);
        Snapshot want = snap();
        EXPECT_EQ(differences(got, want, FIGURES_AREA), "") << c.text;
    }
    // The padding does not stay in the shared stream.
    ss(1) << std::setw(3) << 4;
    // A stream's fill character outlasts the number it was set for, unlike its width. A '0' left
    // behind by the panel would give "004" here.
    EXPECT_EQ(ss(0).str(), "  4");
}

TEST_F(Panel, FiguresFollowThePlayer) {
    playermob.atk = 12;
    playermob.def = 3;
    playermob.level = 4;
    playermob.xp = 250;
    movecount = 1234;
    Snapshot got = panel();
    clear(90, 90, 90);
    right_aligned(0, "20/20", GREEN);
    right_aligned(1, "12 atk", YELLOW);
    right_aligned(2, "3 def", YELLOW);
    right_aligned(3, "4 lvl", YELLOW);
    right_aligned(4, "250 xp", YELLOW);
    right_aligned(5, "1234m", MOVES);
    EXPECT_EQ(differences(got, snap(), FIGURES_AREA), "");
}

TEST_F(Panel, MenuTextEndsOnePixelBeforeTheRightEdge) {
    clear(90, 90, 90);
    display::menu_text(3, "ab", {10, 20, 250});
    Snapshot got = snap();
    clear(90, 90, 90);
    // Two letters end one pixel short of 320: 320 - 16 - 1 = 303, and row 3 starts at 8 * 3 + 1 =
    // 25.
    shadowed(303, 25, "ab", BLACK, {10, 20, 250});
    Snapshot want = snap();
    clear(90, 90, 90);
    ASSERT_NE(differences(want, snap(), SCREEN), "");
    EXPECT_EQ(differences(got, want, SCREEN), "");
}

TEST_F(Panel, PointerUnderTheChosenCardOnlyWhenAsked) {
    deal({1});
    cards::cursorpos = 2;
    for (int pointer : {0, 1}) {
        Snapshot got = panel(pointer);
        clear(90, 90, 90);
        parchment();
        card(1, 23, 7);
        // The third slot starts at 23 + 2 * 17 = 57, and the pointer stands 5 further right. The
        // hand holds one card, so the cursor may rest on a slot without one.
        if (pointer) shadowed(62, 27, std::string(1, char(24)), GREY, RED);
        Snapshot want = snap();
        EXPECT_EQ(differences(got, want, PARCHMENT_AREA), "") << "pointer " << pointer;
    }
    // The pointer glyph itself is drawn, under the empty third slot.
    clear();
    display::draw_spellmenu(1);
    EXPECT_GT(ink(snap(), {62, 27, 9, 9}), 0);
}

TEST_F(Panel, LogShowsTheNewestSixLinesLowestFirstInTwoColours) {
    for (int i = 0; i < 50; i++) combat_log.push_back({i % 2, "line " + std::to_string(i)});
    Snapshot got = panel();
    clear(90, 90, 90);
    for (int k = 0; k < 6; k++) {
        int i = 49 - k;
        // The newest line, 49, stands at y 230 in white because 49 is odd; the sixth, 44, ends up
        // at 190 in yellow.
        shadowed(1, 230 - 8 * k, "line " + std::to_string(i), BLACK, i % 2 == 0 ? YELLOW : WHITE);
    }
    Snapshot want = snap();
    ASSERT_GT(ink(want, {1, 190, 8, 8}), 0);
    EXPECT_EQ(differences(got, want, LOG_AREA), "");
}

TEST_F(Panel, ShortAndEmptyLogs) {
    combat_log = {{0, "hello"}, {1, "world"}};
    Snapshot got = panel();
    clear(90, 90, 90);
    shadowed(1, 230, "world", BLACK, WHITE);
    shadowed(1, 222, "hello", BLACK, YELLOW);
    EXPECT_EQ(differences(got, snap(), LOG_AREA), "");

    combat_log.clear();
    got = panel();
    clear(90, 90, 90);
    EXPECT_EQ(differences(got, snap(), LOG_AREA), "");
}

TEST_F(Panel, LogFollowsTheScreenHeight) {
    game::height = 200;
    combat_log = {{0, "low"}};
    Snapshot got = panel();
    clear(90, 90, 90);
    // The lowest line starts ten pixels above the bottom: 190 for a height of 200, as 230 for 240.
    shadowed(1, 190, "low", BLACK, YELLOW);
    EXPECT_EQ(differences(got, snap(), LOG_AREA), "");
}

}  // namespace
