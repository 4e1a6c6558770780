// The band above the log names the panel's parts and the cards under a
// resting pointer, as drawn.
#include "render_fixture.h"

#include "draw/display.h"
#include "draw/labels.h"
#include "draw/lookat.h"
#include "input/mouse.h"
#include "base/cards.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"

namespace {

// Sets up one fixed run for the labels to describe; the expected texts are worked from these
// numbers. The hand repeats the first three cards of playdeck, and the rest count as waiting: 5 -
// 3 = 2.
class Labels : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        // The pointer is global, so a place left by an earlier test would otherwise still give a
        // label.
        mouse::reset();
        scene::scenestack = {scene::GAME};
        playermob.hp = 12, playermob.maxhp = 20, playermob.atk = 3, playermob.def = 1;
        playermob.level = 2, playermob.xp = 18;
        movecount = 47;
        dungeon_floor = 3;
        cards::deck = cards::playdeck = {1, 2, 0, 3, 1};
        cards::hand = {1, 2, 0};
    }
    // Sends one input through mouse::handle as a pointer already at rest, so no test has to wait
    // for it to settle.
    static void rest_at(int px, int py) {
        userinput in;
        in.mouse_x = px;
        in.mouse_y = py;
        in.rested = 1;
        mouse::handle(in);
    }
};

}  // namespace

TEST_F(Labels, EveryPartOfThePanelNamesItself) {
    // The points down the right edge are 8 pixels apart and measured from W. Those at 28 and 36
    // share a label, so the level takes up two rows.
    const struct {
        int px, py;
        const char* label;
    } rows[] = {
        {W - 4, 4, "hit points 12 of 20"},
        {W - 4, 12, "attack 3"},
        {W - 4, 20, "defence 1"},
        {W - 4, 28, "level 2: 18 of 40 experience for level 3"},
        {W - 4, 36, "level 2: 18 of 40 experience for level 3"},
        {W - 4, 44, "47 moves"},
        {W - 60, 44, ""},  // left of the figure: the map
        {31, 16, "heart: heal 5 hit points"},
        {48, 16, "club: fire on the 4 beside you, 5 each"},
        {65, 16, "spade: jump 5 squares as aimed"},
        {80, 12, "2 cards wait behind the hand"},
        {10, 12, "floor 3"},
    };
    for (const auto& r : rows) {
        rest_at(r.px, r.py);
        EXPECT_EQ(labels::now(scenetable::band()), r.label) << r.px << "," << r.py;
    }
    // One card behind the hand; none, and the parchment there names the floor.
    cards::playdeck = {1, 2, 0, 3};
    rest_at(80, 12);
    EXPECT_EQ(labels::now(scenetable::band()), "1 card waits behind the hand");
    // The pointer is not moved again: the label is worked out from the game's state at each call,
    // and with 3 - 3 = 0 cards waiting the same spot names the floor.
    cards::playdeck = {1, 2, 0};
    EXPECT_EQ(labels::now(scenetable::band()), "floor 3");
    // The diamond, at a higher level.
    playermob.level = 4;
    EXPECT_EQ(labels::card(CARD_DIAMOND), "diamond: fire on the 4 diagonals, 6 each");
}

TEST_F(Labels, TheLabelIsDrawnInTheBandAndNothingWithoutAPointer) {
    clear();
    labels::draw(scenetable::band());
    EXPECT_EQ(ink(snap(), SCREEN), 0);
    rest_at(W - 4, 4);
    clear();
    labels::draw(scenetable::band());
    Snapshot s = snap();
    SDL_Rect band = lookat::band();
    EXPECT_GT(ink(s, band), 100);
    // Equal counts for the band and the whole screen prove that nothing was drawn outside the
    // band, which is why the screen is cleared before drawing.
    EXPECT_EQ(ink(s, SCREEN), ink(s, band));
    // Over the card reward, its cards.
    cardpicker::card_1 = CARD_HEART;
    cardpicker::card_2 = CARD_CLUB;
    // With the reward on top of the stack, scenetable::band() is asked afresh for each label. The
    // last point, which named the hit points before, now gives nothing.
    scene::add(scene::CARDPICKER);
    rest_at(W / 2 - 48 + 5, H / 2);
    EXPECT_EQ(labels::now(scenetable::band()), "heart: heal 5 hit points");
    rest_at(W / 2 + 8 + 5, H / 2);
    EXPECT_EQ(labels::now(scenetable::band()), "club: fire on the 4 beside you, 5 each");
    rest_at(W - 4, 4);
    EXPECT_EQ(labels::now(scenetable::band()), "");  // the panel lies under the reward
}

TEST_F(Labels, ALongLineGoesOnAboveCutAtABlank) {
    // A line holds up to 40 characters. The first piece has 33, and adding a blank and "struck:"
    // would make 41, so the cut falls there and the blank is dropped; the level text has exactly
    // 40 and stays whole.
    EXPECT_EQ(labels::lines_of("a monster on a diagonal cannot be struck: step beside it"),
              (std::vector<std::string>{"a monster on a diagonal cannot be", "struck: step beside it"}));
    EXPECT_EQ(labels::lines_of("level 2: 18 of 40 experience for level 3"),
              std::vector<std::string>{"level 2: 18 of 40 experience for level 3"});
    clear();
    labels::show("a monster on a diagonal cannot be struck: step beside it");
    Snapshot s = snap();
    SDL_Rect band = lookat::band();
    // The strip of 8 pixels right above the band takes the extra line. Ink is expected in both,
    // and none outside the two together.
    SDL_Rect above = {0, band.y - 8, W, 8};
    EXPECT_GT(ink(s, above), 50);
    EXPECT_GT(ink(s, band), 50);
    EXPECT_EQ(ink(s, SCREEN), ink(s, {0, band.y - 8, W, band.h + 8}));
}
