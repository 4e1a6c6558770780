/*
 * Drives the two-card offer through its globals, first as game logic and then as pixels. The logic
 * tests call reset, which draws two cards and puts the offer on top of the scene stack, then feed
 * key tokens to step and read the stack, deck, hand and log. The drawing tests set the pointer,
 * the two cards and the pulse by hand, call draw on a small canvas and read the pixels back. Since
 * all of this state is global, each test or table row sets again what it depends on.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "canvas.h"
#include "cards_fixture.h"
#include "shell/game.h"
#include "scenes/cardpicker_internal.h"
#include "support.h"
#include "rules/chance.h"

typedef std::vector<int> ints;

class Picker : public ::testing::Test {
  protected:
    void SetUp() override {
        card_room();
        scene::scenestack = {scene::GAME};
        rest_with({1});
    }
};

// The offer opens with pos 0, so a pos still at 1 shows that reset gave up on a deck of ten before
// it touched any of its fields.
TEST_F(Picker, FullDeckOffersNothing) {
    rest_with(ints(10, 2));
    cardpicker::card_1 = 0;
    cardpicker::card_2 = 2;
    cardpicker::pos = 1;
    cardpicker::reset();
    EXPECT_EQ(scene::scenestack, ints({scene::GAME}));
    EXPECT_EQ(cardpicker::pos, 1);
    EXPECT_EQ(cardpicker::card_1, 0);
    EXPECT_EQ(cardpicker::card_2, 2);
}

TEST_F(Picker, OffersTwoDifferentSuits) {
    std::set<std::pair<int, int>> pairs;
    for (unsigned s = 1; s <= 400; s++) {
        chance::seed(s);
        // Set away from 0 before each offer, so that the check for 0 below proves reset writes it.
        cardpicker::pos = 1;
        cardpicker::reset();
        ASSERT_EQ(scene::scenestack, ints({scene::GAME, scene::CARDPICKER})) << s;
        ASSERT_NE(cardpicker::card_1, cardpicker::card_2) << s;
        ASSERT_GE(cardpicker::card_1, 0);
        ASSERT_LT(cardpicker::card_1, 4);
        ASSERT_GE(cardpicker::card_2, 0);
        ASSERT_LT(cardpicker::card_2, 4);
        EXPECT_EQ(cardpicker::pos, 0);
        pairs.insert({cardpicker::card_1, cardpicker::card_2});
        // Takes the offer off again, because the next round expects to find the game alone on the
        // stack.
        scene::scenestack.pop_back();
    }
    // Order counts: 4 suits on the left times 3 other suits on the right make 12 pairs, with (0,
    // 1) and (1, 0) both among them.
    EXPECT_EQ(pairs.size(), 12u);
}

// Each row sends its keys and then "z". With 3 on the left and 0 on the right, "^r" points at the
// 0 and a following "^l" goes back to the 3.
TEST_F(Picker, TakesThePointedCard) {
    struct Row { std::vector<const char*> keys; int card; const char* name; };
    const Row rows[] = {
        {{}, 3, "DIAMOND"},
        {{"^r"}, 0, "SPADE"},
        {{"^r", "^l"}, 3, "DIAMOND"},
        {{"^r", "x", "s", ""}, 0, "SPADE"},  // no way to decline
    };
    for (const Row& r : rows) {
        // Taking a card changes the deck, the hand and the log, so every row needs the room built
        // anew.
        card_room();
        scene::scenestack = {scene::GAME};
        rest_with({1});
        cardpicker::reset();
        // Overwrites the random draw after reset, which leaves the offer open but makes the result
        // of each row known.
        cardpicker::card_1 = 3;
        cardpicker::card_2 = 0;
        for (const char* k : r.keys) cardpicker::step(k);
        EXPECT_EQ(scene::current(), scene::CARDPICKER);
        EXPECT_EQ(cardpicker::step("z"), 0);
        EXPECT_EQ(scene::scenestack, ints({scene::GAME}));
        // The card taken goes to the end of the deck and of the hand, behind the 1 that was there
        // before.
        EXPECT_EQ(cards::deck, ints({1, r.card}));
        EXPECT_EQ(cards::hand, ints({1, r.card}));
        EXPECT_EQ(last_log(), std::string("got a new card: ") + r.name);
    }
}

// 4, 8, ..., 48, 50, 46, ..., 2, 0 and round again: 26 frames a cycle,
// whatever the keys.
TEST_F(Picker, PulseCycle) {
    cardpicker::colormod = 0;
    cardpicker::dir = 1;
    ints expected;
    // The steps are of 4 with the ends cut off: 48 is followed by 50, not 52, and 2 by 0, not -2.
    // That gives 12 rising values, the 50, 12 falling values and the 0.
    for (int v = 4; v <= 48; v += 4) expected.push_back(v);
    expected.push_back(50);
    for (int v = 46; v >= 2; v -= 4) expected.push_back(v);
    expected.push_back(0);
    ASSERT_EQ(expected.size(), 26u);
    const char* keys[] = {"", "^r", "^l", "a"};
    // The second round starts from whatever the first one left, so it passes only if the cycle
    // closes on itself.
    for (int round = 0; round < 2; round++) {
        for (size_t i = 0; i < expected.size(); i++) {
            cardpicker::step(keys[i % 4]);
            EXPECT_EQ(cardpicker::colormod, expected[i]) << "frame " << i;
        }
        EXPECT_EQ(cardpicker::dir, 1);
    }
}

TEST_F(Picker, OfferKeepsThePulseGoing) {
    // A value halfway down, which a reset that restarted the pulse would lose; the next frame must
    // go on falling, from 30 to 26.
    cardpicker::colormod = 30;
    cardpicker::dir = -1;
    cardpicker::reset();
    EXPECT_EQ(cardpicker::colormod, 30);
    EXPECT_EQ(cardpicker::dir, -1);
    cardpicker::step("");
    EXPECT_EQ(cardpicker::colormod, 26);
}

// Drawing into a software renderer with the real sprite sheet.
class PickerDrawing : public ::testing::Test {
  protected:
    static constexpr int W = 320, H = 240;
    // Null until SetUp gets that far, because googletest runs TearDown even after a failed ASSERT
    // in SetUp.
    Canvas* canvas = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* sheet = nullptr;

    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        canvas = new Canvas(W, H);
        ren = canvas->ren;
        ASSERT_NE(ren, nullptr) << SDL_GetError();
        std::string path = data_dir() + "/sprites.png";
        sheet = IMG_LoadTexture(ren, path.c_str());
        ASSERT_NE(sheet, nullptr) << path << ": " << IMG_GetError();
        // From here on the scene draws into the test's canvas, since it finds its renderer, screen
        // size and sprite sheet in these globals.
        game::ren = ren;
        game::width = W;
        game::height = H;
        display::sprites = sheet;
    }
    void TearDown() override {
        game::ren = nullptr;
        display::sprites = nullptr;
        // The texture belongs to the canvas's renderer, so it has to go before the canvas does,
        // and both before SDL_Quit.
        if (sheet) SDL_DestroyTexture(sheet);
        delete canvas;
        SDL_Quit();
    }
    void clear() { canvas->clear(0, 0, 0); }
    std::vector<Uint32> pixels() { return canvas->pixels(); }
    // Reads a pixel as red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte; the
    // alpha is not read but set to 255. The rows lie one after another, so (x, y) is at y * W + x.
    static SDL_Color at(const std::vector<Uint32>& px, int x, int y) {
        Uint32 p = px[y * W + x];
        return SDL_Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), 255};
    }
};

// The face of each card by its sprite's name; the faces are drawn at the
// heart's doubled size.
static const SDL_Rect* const FACES[4] = {&display::spade, &display::heart, &display::club,
                                         &display::diamond};

// Draws the scene once through draw and once by hand from plain rectangles, and wants the two
// pictures equal to the last pixel.
TEST_F(PickerDrawing, MatchesTheSheetAtTheStatedPlaces) {
    struct Row { int pos, left, right, colormod; };
    const Row rows[] = {{0, 1, 2, 0}, {1, 3, 0, 50}, {0, 2, 1, 22}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "pos " << r.pos << " cards " << r.left << "," << r.right);
        cardpicker::pos = r.pos;
        cardpicker::card_1 = r.left;
        cardpicker::card_2 = r.right;
        cardpicker::colormod = r.colormod;
        clear();
        cardpicker::draw();
        std::vector<Uint32> got = pixels();

        clear();
        // Four pixels wider than the card back on every side: 116 - 4 = 112, 102 - 4 = 98, 32 + 8
        // = 40 and 36 + 8 = 44. It is filled first so that the card covers its middle.
        SDL_Rect glow = {r.pos == 0 ? 112 : 168, 98, 40, 44};
        SDL_SetRenderDrawColor(ren, Uint8(150 + r.colormod), 0, 0, 180);
        SDL_RenderFillRect(ren, &glow);
        const int xs[2] = {116, 172};
        const int faces[2] = {r.left, r.right};
        for (int i = 0; i < 2; i++) {
            SDL_Rect back = {xs[i], 102, 32, 36};
            SDL_RenderCopy(ren, sheet, &display::cardback, &back);
            // Two pixels inside the back on every side, which makes 28 x 32 out of 32 x 36.
            SDL_Rect face = {xs[i] + 2, 104, 28, 32};
            SDL_RenderCopy(ren, sheet, FACES[faces[i]], &face);
        }
        std::vector<Uint32> want = pixels();
        int differing = 0;
        for (int i = 0; i < W * H; i++) differing += got[i] != want[i];
        EXPECT_EQ(differing, 0);
    }
}

// Each suit shows a face of its own, so the comparison above really sees them.
TEST_F(PickerDrawing, FacesDifferBySuit) {
    std::set<std::vector<Uint32>> looks;
    for (int c = 0; c < 4; c++) {
        cardpicker::card_1 = c;
        cardpicker::card_2 = (c + 1) % 4;
        // Points at the right card, so the highlight starts at column 168 and stays out of the
        // left card's face, the only part compared.
        cardpicker::pos = 1;
        clear();
        cardpicker::draw();
        std::vector<Uint32> px = pixels(), face;
        for (int y = 104; y < 136; y++)
            for (int x = 118; x < 146; x++) face.push_back(px[y * W + x]);
        looks.insert(face);
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST_F(PickerDrawing, HighlightPulsesRedAroundThePointedCard) {
    struct Row { int pos, colormod, x; };
    const Row rows[] = {{0, 0, 112}, {1, 50, 168}, {0, 26, 112}};
    for (const Row& r : rows) {
        cardpicker::pos = r.pos;
        cardpicker::colormod = r.colormod;
        clear();
        cardpicker::draw();
        std::vector<Uint32> px = pixels();
        // For example 150 * 180 / 255 = 105 at the bottom of the pulse and 200 * 180 / 255 = 141
        // at the top; the tolerance of 2 allows for the renderer's rounding.
        int red = (150 + r.colormod) * 180 / 255;  // blended over black
        // The 4-pixel rim outside the card back, at the four corners.
        for (SDL_Point p : {SDL_Point{r.x, 98}, SDL_Point{r.x + 39, 98}, SDL_Point{r.x, 141},
                            SDL_Point{r.x + 39, 141}, SDL_Point{r.x + 2, 120}}) {
            SDL_Color c = at(px, p.x, p.y);
            EXPECT_NEAR(c.r, red, 2) << p.x << "," << p.y;
            EXPECT_EQ(c.g, 0);
            EXPECT_EQ(c.b, 0);
        }
        // Nothing just outside it, nor around the other card.
        int other = r.pos == 0 ? 168 : 112;
        // The highlight fills columns x to x + 39 and rows 98 to 141, so the first four points are
        // the nearest ones outside it. The last two lie where the other card's rim would be.
        for (SDL_Point p : {SDL_Point{r.x - 1, 98}, SDL_Point{r.x + 40, 120}, SDL_Point{r.x, 97},
                            SDL_Point{r.x, 142}, SDL_Point{other, 98}, SDL_Point{other + 2, 120}}) {
            SDL_Color c = at(px, p.x, p.y);
            EXPECT_EQ(c.r + c.g + c.b, 0) << p.x << "," << p.y;
        }
    }
}
