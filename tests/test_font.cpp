/*
 * Checks the bitmap font printer by reading back pixels. The fixture draws on an 80x40 canvas and
 * registers a synthetic sheet of 16 by 16 coloured cells under the name "qbfont", so the colour on
 * screen tells which cell was copied. Tests usually call select() first, which makes
 * game::setqbfont() look the name up, and then print; those that skip it cover the state without a
 * font. The last test swaps in the real image and compares it with a copy made by hand.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/game_internal.h"
#include "canvas.h"
#include "support.h"
#include "shell/texture.h"
#include "shell/texture_internal.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

typedef Uint32 rgb;  // 0xRRGGBB
constexpr rgb BLACK = 0;

// Colour of the synthetic glyph cell (col, row): row 0 white, the others
// distinct, so a drawn colour tells which cell was copied.
rgb cell_colour(int col, int row) {
    if (row == 0) return 0xffffff;
    // Blue stays at 0x80, so no such cell can be mistaken for the black background or for a white
    // one. Cell (1, 4) gives red 30, green 60, blue 128, or 0x1e3c80.
    return (Uint32(16 + col * 14) << 16) | (Uint32(row * 15) << 8) | 0x80;
}

class Font : public testing::Test {
protected:
    Canvas* screen = nullptr;
    // Handed over to texture::textures in SetUp(); the fixture does not destroy it itself.
    SDL_Texture* sheet = nullptr;

    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = new Canvas(80, 40);
        game::ren = screen->ren;
        ASSERT_NE(game::ren, nullptr) << SDL_GetError();

        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        // 16 rows, so that a byte read as unsigned would find a cell to draw.
        for (int row = 0; row < 16; row++)
            for (int col = 0; col < 16; col++) {
                SDL_Rect r = {col * 8, row * 8, 8, 8};
                rgb c = cell_colour(col, row);
                SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c >> 16, (c >> 8) & 255, c & 255, 255));
            }
        sheet = SDL_CreateTextureFromSurface(game::ren, s);
        SDL_FreeSurface(s);
        // Empties the list first, so that the lookup of "qbfont" can only find the sheet added
        // below.
        texture::unload_all();
        texture::Texture t;
        t.name = "qbfont";
        t.tex = sheet;
        texture::textures.push_back(t);
        // Tests start with no font selected; those that need one call select().
        game::qbfont = nullptr;
    }
    void TearDown() override {
        game::qbfont = nullptr;
        // The textures belong to the canvas's renderer, so they are unloaded while it still
        // exists, and SDL is shut down last.
        texture::unload_all();
        game::ren = nullptr;
        delete screen;
        SDL_Quit();
    }

    void select() {
        CaptureStdout();
        ASSERT_EQ(game::setqbfont("qbfont"), 0);
        EXPECT_EQ(GetCapturedStdout(), "qbfont was set correctly\n");
    }

    rgb at(int x, int y) {
        SDL_Color c = screen->at(x, y);
        return (rgb(c.r) << 16) | (rgb(c.g) << 8) | c.b;
    }

    // True when the 8x8 block at (x, y) is wholly colour c.
    bool block_is(int x, int y, rgb c) {
        for (int dy = 0; dy < 8; dy++)
            for (int dx = 0; dx < 8; dx++)
                if (at(x + dx, y + dy) != c) return false;
        return true;
    }

    bool all_black() {
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++)
                if (at(x, y) != BLACK) return false;
        return true;
    }
};

}  // namespace

TEST_F(Font, EachCharacterCopiesItsCell) {
    select();
    const struct {
        const char* text;
        int col, row;
    } cases[] = {{"A", 1, 4}, {"0", 0, 3}, {"\n", 10, 0}, {"~", 14, 7}};
    // The low four bits of the character give the column and the high four the row: "A" is 65 = 4
    // * 16 + 1, so column 1, row 4. The newline is 10 and is drawn as cell (10, 0) like any other
    // character; it does not start a new line.
    for (const auto& c : cases) {
        SDL_RenderClear(game::ren);
        game::qbprint(0, 0, c.text);
        EXPECT_TRUE(block_is(0, 0, cell_colour(c.col, c.row))) << int(c.text[0]);
        // The first pixels to the right of the cell and below it must stay black, so exactly one
        // 8x8 block was written.
        EXPECT_EQ(at(8, 0), BLACK) << int(c.text[0]);
        EXPECT_EQ(at(0, 8), BLACK) << int(c.text[0]);
    }
}

TEST_F(Font, StringsAdvanceEightPixelsPerCharacter) {
    select();
    // The three cells start at x = 10, 18 and 26 and end before 34. The black checks probe one
    // pixel outside the text on each side.
    game::qbprint(10, 20, "abc");
    EXPECT_TRUE(block_is(10, 20, cell_colour(1, 6)));
    EXPECT_TRUE(block_is(18, 20, cell_colour(2, 6)));
    EXPECT_TRUE(block_is(26, 20, cell_colour(3, 6)));
    EXPECT_EQ(at(9, 20), BLACK);
    EXPECT_EQ(at(34, 20), BLACK);
    EXPECT_EQ(at(10, 19), BLACK);
    EXPECT_EQ(at(10, 28), BLACK);
}

TEST_F(Font, HighBytesLeaveABlankCell) {
    select();
    // The literals are split because a hex escape takes every hex digit that follows: "\xc8A" or
    // "\xff0" would be read as one oversized character. Byte 0xc8 would select column 8, row 12,
    // which this sheet does fill, so a black block proves the byte was skipped while its width was
    // still counted.
    game::qbprint(0, 0, std::string("\xc8") + "A" + "\x80\xff" + "0");
    EXPECT_TRUE(block_is(0, 0, BLACK));
    EXPECT_TRUE(block_is(8, 0, cell_colour(1, 4)));
    EXPECT_TRUE(block_is(16, 0, BLACK));
    EXPECT_TRUE(block_is(24, 0, BLACK));
    EXPECT_TRUE(block_is(32, 0, cell_colour(0, 3)));
}

TEST_F(Font, EmptyStringDrawsNothing) {
    select();
    game::qbprint(0, 0, "");
    EXPECT_TRUE(all_black());
}

TEST_F(Font, ExplicitSheetNeedsNoSelectedFont) {
    game::qbprint(sheet, 8, 8, "A");
    EXPECT_TRUE(block_is(8, 8, cell_colour(1, 4)));
}

TEST_F(Font, TintTakesTheLowEightBits) {
    select();
    game::qbcolor(300, 0, 0);
    game::qbprint(0, 0, "\x01");  // a white cell shows the tint itself
    EXPECT_EQ(at(0, 0), 0x2c0000u);  // 300 mod 256 = 44

    // 256 wraps to 0, and 511 = 256 + 255 wraps to 255; -1 has all its low bits set and so also
    // gives 255. The tint is read back from the texture itself, since qbcolor() applies it there
    // at once and not at the next print.
    const struct {
        int r, g, b;
        Uint8 er, eg, eb;
    } cases[] = {{255, 256, 511, 255, 0, 255}, {-1, 128, 0, 255, 128, 0}};
    for (const auto& c : cases) {
        game::qbcolor(c.r, c.g, c.b);
        Uint8 r, g, b;
        SDL_GetTextureColorMod(sheet, &r, &g, &b);
        EXPECT_EQ(r, c.er);
        EXPECT_EQ(g, c.eg);
        EXPECT_EQ(b, c.eb);
    }
}

TEST_F(Font, TheTintStaysUntilChanged) {
    select();
    game::qbcolor(0, 255, 0);
    game::qbprint(0, 0, "\x01");
    game::qbprint(0, 8, "\x02");
    EXPECT_EQ(at(0, 0), 0x00ff00u);
    EXPECT_EQ(at(0, 8), 0x00ff00u);
}

// With game::qbfont null both calls must do nothing: no pixel is drawn and the sheet keeps SDL's
// default tint of 255, 255, 255.
TEST_F(Font, WithoutAFontNothingChanges) {
    game::qbcolor(10, 20, 30);
    game::qbprint(0, 0, "AB");
    EXPECT_TRUE(all_black());
    Uint8 r, g, b;
    SDL_GetTextureColorMod(sheet, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}

// The lookup is case-sensitive. A failed one returns 1, reports only on stderr and leaves the
// pointer alone, so text can still be drawn with the earlier font.
TEST_F(Font, SelectingAnAbsentNameKeepsTheCurrentFont) {
    select();
    texture::Texture* before = game::qbfont;
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(game::setqbfont("QBFONT"), 1);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "get_texture error: texture not found: QBFONT\n");
    EXPECT_EQ(game::qbfont, before);
}

TEST_F(Font, TheShippedFontDrawsItsGlyphs) {
    std::string path = data_dir() + "/font.png";
    ASSERT_TRUE(std::ifstream(path)) << path << " missing: the images are part of the build";
    // The synthetic sheet has the same name and must go first, or the lookup could return it in
    // place of the image.
    texture::unload_all();
    ASSERT_EQ(texture::load_all(game::ren, {{"qbfont", path}}), 0);
    select();
    SDL_Texture* font = game::qbfont->tex;

    // "A" through qbprint must match cell (8, 32) copied by hand, and the
    // cell must hold a visible glyph.
    game::qbprint(0, 0, "A");
    // Column 1, row 4 times 8 pixels gives (8, 32). The copy goes to x = 40, clear of the printed
    // text.
    SDL_Rect src = {8, 32, 8, 8}, dst = {40, 0, 8, 8};
    SDL_RenderCopy(game::ren, font, &src, &dst);
    int lit = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(at(x, y), at(40 + x, y)) << x << "," << y;
            if (at(x, y) != BLACK) lit++;
        }
    // Some pixels but not all 64: an empty cell or a solid block would pass the comparison above
    // without being a letter.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 64);

    // A blank still advances: the "A" after a space lands 8 pixels on.
    SDL_RenderClear(game::ren);
    game::qbprint(0, 16, " A");
    SDL_RenderCopy(game::ren, font, &src, &dst);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(at(x, 16 + y), BLACK);
            EXPECT_EQ(at(8 + x, 16 + y), at(40 + x, y));
        }
}
