// The built images hold what the drawing code relies on, checked by drawing
// them with a software renderer and reading the pixels back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "draw/display.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Draws the built pictures over a known background colour and counts or compares the pixels that
// come back, using the rectangles the drawing code itself uses. A pixel still equal to the
// background is one the picture left transparent, so the choice of background matters to the
// counts. The image tests share three textures for questions of size, while pixel checks load
// their picture again into a canvas of their own. The last group writes small art sources to a
// temporary folder, runs the imagegen program on them and reads its PNG, its rows file or its
// error line.
struct px {
    Uint8 r, g, b, a;
    bool operator==(const px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool dark() const { return r < 70 && g < 70 && b < 70; }
    bool red() const { return r > 180 && g < 90 && b < 90; }
};

// The pixels of a rectangle of the canvas, row by row.
std::vector<px> area(const Canvas& c, int x, int y, int w, int h) {
    // Row-major, so pixel (i, j) lands at (j - y) * w + (i - x). The tests rely on this when they
    // index with y * w + x; in a 10 wide area, (3, 2) is element 23.
    std::vector<px> v;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            SDL_Color k = c.at(i, j);
            v.push_back({k.r, k.g, k.b, k.a});
        }
    return v;
}

// A texture belongs to the renderer that made it. The three shared ones belong to `loader` and
// serve for size queries; draw() has a canvas of its own and so must load the file anew.
class Images : public ::testing::Test {
protected:
    // One pixel is enough, as nothing is drawn here: it provides the renderer the shared textures
    // need. TearDown runs before the fixture's members are destroyed, so the textures go while
    // this still exists.
    Canvas loader{1, 1};
    SDL_Texture* font = nullptr;
    SDL_Texture* sheet = nullptr;
    SDL_Texture* crown = nullptr;

    // Returns null after a failed load, with the failure already recorded. EXPECT is needed
    // because a fatal ASSERT can't be used in a function that returns a value. The caller destroys
    // the texture.
    SDL_Texture* load(Canvas& c, const char* file) {
        const std::string path = data_dir() + "/" + file;
        SDL_Texture* t = IMG_LoadTexture(c.ren, path.c_str());
        EXPECT_NE(t, nullptr) << path << ": " << SDL_GetError();
        return t;
    }
    void SetUp() override {
        reset_game_state();
        font = load(loader, "font.png");
        sheet = load(loader, "sprites.png");
        crown = load(loader, "crown.png");
        // A fatal failure here keeps the test body from running, so the tests may use the three
        // textures without a null check.
        ASSERT_TRUE(font && sheet && crown);
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and a texture that didn't load is null then.
        for (SDL_Texture* t : {font, sheet, crown})
            if (t) SDL_DestroyTexture(t);
    }
    static void size_of(SDL_Texture* t, int& w, int& h) { SDL_QueryTexture(t, nullptr, nullptr, &w, &h); }

    // Draws `src` of the image `file` unscaled at (0, 0) over an opaque background.
    std::vector<px> draw(const char* file, SDL_Rect src, px bg) {
        // The canvas has exactly the size of `src`, so nothing is scaled and index y * src.w + x
        // is the picture's own pixel at that offset inside `src`.
        Canvas c(src.w, src.h);
        SDL_Texture* t = load(c, file);
        c.clear(bg.r, bg.g, bg.b);
        SDL_Rect dst = {0, 0, src.w, src.h};
        // Transparent pixels leave `bg` as it was, which is how the tests tell drawn from undrawn.
        SDL_RenderCopy(c.ren, t, &src, &dst);
        // Must come before the return, while the canvas whose renderer owns the texture is still
        // alive.
        SDL_DestroyTexture(t);
        return area(c, 0, 0, src.w, src.h);
    }
};

// For an animated sprite the rectangle is that of the first frame; the tests find the second 12 px
// to its right.
struct named {
    const char* name;
    SDL_Rect r;
};

// The sheet's rows with a second frame, or those without.
std::vector<named> sprites_animated(int animated) {
    std::vector<named> out;
    for (const display::sprite& s : display::SHEET)
        if (s.animated == animated) out.push_back({s.name, s.rect});
    return out;
}

const std::vector<named> map_sprites = sprites_animated(1);

// Neither background passes for a drawn colour: green is too bright for dark(), and magenta's blue
// of 255 keeps it out of red() while its green of 0 keeps it from counting as white or gold.
const px green = {0, 200, 0, 255};
const px magenta = {255, 0, 255, 255};

TEST_F(Images, SizesHoldEveryRectangle) {
    int w, h;
    size_of(font, w, h);
    // Room for 16 by 8 glyphs of 8 by 8 px, one for each of the codes 0 to 127.
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    size_of(crown, w, h);
    EXPECT_GE(w, display::crown.x + display::crown.w);
    EXPECT_GE(h, display::crown.y + display::crown.h);
    size_of(sheet, w, h);
    for (const named& s : map_sprites) {
        // A sprite at x = 24 that is 12 wide has its second frame at 36 to 47, so the sheet must
        // be at least 48 wide.
        EXPECT_GE(w, s.r.x + 12 + s.r.w) << s.name;  // frame 1 too
        EXPECT_GE(h, s.r.y + s.r.h) << s.name;
    }
    for (const named& s : sprites_animated(0)) {
        EXPECT_GE(w, s.r.x + s.r.w) << s.name;
        EXPECT_GE(h, s.r.y + s.r.h) << s.name;
    }
    // Every map sprite a drawer picks by kind or tile has its second frame.
    for (const char* name : {"flame", "stairs", "chest", "chest_open", "brazier_unlit", "brazier", "man",
                             "scorpion", "cake", "ghost", "fdisk", "gking"}) {
        const display::sprite* s = display::find_sprite(name);
        // Fatal, since the next line reads through the pointer.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->animated, 1) << name;
    }
    // The twelve names above are all animated, so this count fails as soon as the sheet gains
    // another animated row that the list doesn't name.
    EXPECT_EQ(map_sprites.size(), 12u);
    SDL_Point size = display::sheet_size();
    EXPECT_GE(w, size.x);
    EXPECT_GE(h, size.y);
}

TEST_F(Images, MapSpritesHaveTwoDifferentOutlinedFrames) {
    for (const named& s : map_sprites) {
        SDL_Rect f1 = s.r;
        f1.x += 12;
        const std::vector<px> a = draw("sprites.png", s.r, green), b = draw("sprites.png", f1, green);
        int drawn_a = 0, drawn_b = 0, dark_a = 0, dark_b = 0, differ = 0;
        for (size_t i = 0; i < a.size(); i++) {
            // Each comparison adds 0 or 1. Drawn means not equal to the background; one differing
            // pixel is enough to tell the frames apart.
            drawn_a += !(a[i] == green);
            drawn_b += !(b[i] == green);
            dark_a += a[i].dark();
            dark_b += b[i].dark();
            differ += !(a[i] == b[i]);
        }
        // A recognisable figure covers a good part of its cell, with an outline.
        EXPECT_GE(drawn_a, 40) << s.name;
        EXPECT_GE(drawn_b, 40) << s.name;
        EXPECT_GE(dark_a, 15) << s.name;
        EXPECT_GE(dark_b, 15) << s.name;
        EXPECT_GT(differ, 0) << s.name << ": both frames are the same";
    }
}

TEST_F(Images, CardFacesAreWhiteWithSuitColours) {
    const named faces[] = {{"spade", display::spade}, {"heart", display::heart},
                           {"club", display::club}, {"diamond", display::diamond}};
    for (int card = 0; card < 4; card++) {
        const std::vector<px> p = draw("sprites.png", faces[card].r, magenta);
        int white = 0, red = 0, dark = 0, holes = 0;
        for (const px& q : p) {
            white += q.r > 240 && q.g > 240 && q.b > 240;
            red += q.red();
            dark += q.dark();
            holes += q == magenta;
        }
        // Follows the order of `faces`: 1 is the heart and 3 the diamond.
        const bool is_red = card == 1 || card == 3;
        EXPECT_EQ(holes, 0) << faces[card].name << ": the face must cover its rectangle";
        EXPECT_GT(white, static_cast<int>(p.size()) / 2) << faces[card].name;
        EXPECT_GE(is_red ? red : dark, 30) << faces[card].name;
        // The other suit colour must be wholly absent: a single dark pixel on a heart fails, and
        // so does a single red one on a spade.
        EXPECT_EQ(is_red ? dark : red, 0) << faces[card].name;
    }
}

TEST_F(Images, CardBackFramesTheFaces) {
    // A face is drawn 1 px inside the back: the back's edge shows as a dark frame.
    const std::vector<px> p = draw("sprites.png", display::cardback, green);
    const int w = display::cardback.w, h = display::cardback.h;
    // The corners are left out of both loops, so they may be rounded or transparent. A transparent
    // pixel on an edge shows green, which isn't dark, and fails.
    for (int x = 1; x < w - 1; x++) {
        EXPECT_TRUE(p[x].dark()) << x;
        EXPECT_TRUE(p[(h - 1) * w + x].dark()) << x;
    }
    for (int y = 1; y < h - 1; y++) {
        EXPECT_TRUE(p[y * w].dark()) << y;
        EXPECT_TRUE(p[y * w + w - 1].dark()) << y;
    }
    // The draw pile's count is printed at (4, 5) on the top back: keep it light there.
    for (int y = 5; y < 12; y++)
        for (int x = 5; x < 10; x++) {
            const px& q = p[y * w + x];
            // Out of 765 for pure white, so the channels average above 200. The green background
            // sums to 200, so a hole fails here as well.
            EXPECT_GT(q.r + q.g + q.b, 600) << x << "," << y;
        }
}

TEST_F(Images, ParchmentIsOpaqueAndLightUnderTheHand) {
    const std::vector<px> p = draw("sprites.png", display::parchment, magenta);
    const int w = display::parchment.w;
    long sum = 0, n = 0;
    for (int y = 4; y < 24; y++)
        for (int x = 8; x < 92; x++) {
            const px& q = p[y * w + x];
            // Needed besides the brightness check: magenta sums to 510 and would pass the limit of
            // 400.
            EXPECT_FALSE(q == magenta) << x << "," << y;
            EXPECT_GT(q.r + q.g + q.b, 400) << x << "," << y;
            sum += q.r + q.g + q.b;
            n++;
        }
    // Single pixels may be as dark as 401, but the mean over these 84 by 20 pixels must reach 641
    // of 765, about 214 a channel.
    EXPECT_GT(sum / n, 640);
}

TEST_F(Images, NothingOutsideTheRectangles) {
    int w, h;
    size_of(sheet, w, h);
    std::vector<SDL_Rect> used;
    for (const named& s : sprites_animated(0)) used.push_back(s.r);
    // 24 wide to take in both frames, so the second frame counts as used and can't overlap a
    // neighbour unnoticed.
    for (const named& s : map_sprites) used.push_back({s.r.x, s.r.y, 24, s.r.h});
    for (size_t i = 0; i < used.size(); i++)
        for (size_t j = i + 1; j < used.size(); j++)
            EXPECT_FALSE(SDL_HasIntersection(&used[i], &used[j])) << i << " overlaps " << j;

    const std::vector<px> p = draw("sprites.png", {0, 0, w, h}, magenta);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            SDL_Point pt = {x, y};
            bool inside = false;
            for (const SDL_Rect& r : used) inside = inside || SDL_PointInRect(&pt, &r);
            if (!inside) {
                EXPECT_TRUE(p[y * w + x] == magenta) << x << "," << y;
            }
        }
}

TEST_F(Images, CrownIsGoldOnTransparency) {
    const std::vector<px> p = draw("crown.png", display::crown, magenta);
    int gold = 0, clear = 0;
    for (const px& q : p) {
        gold += q.r > 200 && q.g > 140 && q.b < 110;
        clear += q == magenta;
    }
    EXPECT_GE(gold, 200);
    EXPECT_GE(clear, 200);
    // Three corners must be clear. For a crown 32 px wide, index 31 ends the top row and 31 * 32
    // starts the row 31 below it.
    EXPECT_TRUE(p[0] == magenta);
    EXPECT_TRUE(p[31] == magenta);
    EXPECT_TRUE(p[31 * 32] == magenta);
}

TEST_F(Images, FontGlyphsAreWhiteAndTintable) {
    // Drawn tinted, as the game does: a white glyph takes exactly the tint.
    Canvas c(128, 64);
    SDL_Texture* t = load(c, "font.png");
    c.clear(0, 0, 0);
    // The tint multiplies each channel: white gives (100, 0, 0), while a grey of 128 would give
    // about 50 and match neither colour below. So this also proves that the glyphs have no half
    // tones.
    SDL_SetTextureColorMod(t, 100, 0, 0);
    SDL_RenderCopy(c.ren, t, nullptr, nullptr);
    SDL_DestroyTexture(t);
    const px black = {0, 0, 0, 255}, tint = {100, 0, 0, 255};
    // Code 65 is in column 1 of row 4, so its cell starts at (8, 32).
    auto glyph = [&](int code) { return area(c, 8 * (code % 16), 8 * (code / 16), 8, 8); };
    for (int code = 0; code < 128; code++) {
        const std::vector<px> g = glyph(code);
        int lit = 0;
        for (size_t i = 0; i < g.size(); i++) {
            EXPECT_TRUE(g[i] == black || g[i] == tint) << "code " << code;
            if (g[i] == tint) {
                lit++;
                // i % 8 is the column in the cell; column 7 must stay empty because cells lie side
                // by side without extra space.
                EXPECT_NE(i % 8, 7u) << "code " << code << " leaves no gap before the next glyph";
            }
        }
        if (code == 24 || (code > 32 && code < 127)) {
            EXPECT_GE(lit, 3) << "code " << code;
        }
        if (code == 32) {
            EXPECT_EQ(lit, 0);
        }
    }
}

TEST_F(Images, FontLettersAreDistinct) {
    Canvas c(128, 64);
    SDL_Texture* t = load(c, "font.png");
    c.clear(0, 0, 0);
    SDL_RenderCopy(c.ren, t, nullptr, nullptr);
    SDL_DestroyTexture(t);
    auto glyph = [&](int code) { return area(c, 8 * (code % 16), 8 * (code / 16), 8, 8); };
    for (int a = 33; a < 127; a++)
        for (int b = a + 1; b < 127; b++) {
            const std::vector<px> ga = glyph(a), gb = glyph(b);
            bool same = true;
            // Stops at the first differing pixel. The loops compare the 94 codes from 33 to 126
            // pairwise, 4371 pairs in all.
            for (size_t i = 0; i < ga.size() && same; i++) same = ga[i] == gb[i];
            EXPECT_FALSE(same) << "'" << char(a) << "' and '" << char(b) << "' look alike";
        }
}

// --- the tool that draws the images from their text source ----------------

class Imagegen : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char tmpl[] = "/tmp/cota-imagegen-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directory(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool starts.
    void write(const std::string& text) { std::ofstream(dir / "art.txt") << text; }
    int run(std::string& errors) {
        // Takes the source folder, then the output folder. 2>&1 joins the error stream to the
        // output, so `errors` receives the tool's message.
        const std::string cmd = bin_dir() + "/imagegen " + dir.string() + " " +
                                (dir / "out").string() + " 2>&1";
        // Neither 0 nor 1, so a status that was never filled in can't pass for success or for a
        // rejection.
        int status = -1;
        errors = run_command(cmd, &status);
        return status;
    }
};

// A 4 by 3 picture. `.` is transparent, `x` has no alpha given and comes out opaque, and `W` is
// half transparent.
const std::string header =
    "image tiny.png 4 3\n"
    "color . 0 0 0 0\n"
    "color x 10 20 30\n"
    "color W 255 255 255 128\n";

TEST_F(Imagegen, DrawsPixelMapsAtTheirPlace) {
    // The bar parts two frames and takes no pixel: `xW` fills (1, 1) and (2, 1), and the `x`
    // behind it lands at (3, 1). The comment and the blank lines draw nothing.
    write(header + "; a comment\nsprite a 1 1\nxW|x\n\nsprite b 0 0\nx\n");
    std::string errors;
    ASSERT_EQ(run(errors), 0) << errors;
    SDL_Surface* raw = IMG_Load((dir / "out" / "tiny.png").string().c_str());
    ASSERT_NE(raw, nullptr);
    // Puts the bytes in the order r, g, b, a whatever format the PNG was loaded in; at() depends
    // on that.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(s->w, 4);
    ASSERT_EQ(s->h, 3);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad them beyond 4 * w bytes.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return px{p[0], p[1], p[2], p[3]};
    };
    const px none = {0, 0, 0, 0}, ink = {10, 20, 30, 255}, glass = {255, 255, 255, 128};
    EXPECT_TRUE(at(0, 0) == ink);
    EXPECT_TRUE(at(1, 0) == none);
    EXPECT_TRUE(at(0, 1) == none);
    EXPECT_TRUE(at(1, 1) == ink);
    EXPECT_TRUE(at(2, 1) == glass);
    EXPECT_TRUE(at(3, 1) == ink);
    EXPECT_TRUE(at(3, 2) == none);
    SDL_FreeSurface(s);
}

TEST_F(Imagegen, RejectsBrokenSourceWithOneLine) {
    const std::string broken[] = {
        header + "sprite a 0 0\nxq\n",                     // colour not in the palette
        header + "sprite a 0 0\nxx\nx\n",                  // ragged rows
        header + "sprite a 2 1\nxxx\n",                    // outside the image
        header + "sprite a 0 0\nxx\nsprite b 1 0\nxx\n",   // two maps on one pixel
        "color x 1 2 3\n",                                 // no image line
    };
    for (const std::string& text : broken) {
        write(text);
        std::string errors;
        EXPECT_EQ(run(errors), 1) << text;
        EXPECT_EQ(errors.find("imagegen: "), 0u) << errors;
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        // Broken art must leave no picture behind. The folder is shared by all rounds, so a file
        // from an earlier round would show here too.
        EXPECT_FALSE(fs::exists(dir / "out" / "tiny.png")) << text;
    }
}

// The drawing code's rows are made from the same source: each sprite's place,
// its first frame's size and whether it has a second; glyphs are no rows.
TEST_F(Imagegen, WritesEachSpritesRowForTheDrawingCode) {
    write(header + "sprite a 1 1\nxW|x\nxx|.\nsprite b_2 0 0\nx\n");
    const std::string rows = (dir / "out" / "rows.h").string();
    const std::string cmd = bin_dir() + "/imagegen --rows " + rows + " " + (dir / "art.txt").string() + " 2>&1";
    int status = -1;
    std::string errors = run_command(cmd, &status);
    ASSERT_EQ(status, 0) << errors;
    std::ifstream in(rows);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Sprite a's first frame is 2 by 2 at (1, 1), and its bar gives the final 1. The second frame
    // may be narrower than the first. b_2 has no bar, hence 0.
    EXPECT_NE(text.find("#define ART_ROWS(ROW) \\\n    ROW(a, 1, 1, 2, 2, 1) \\\n    ROW(b_2, 0, 0, 1, 1, 0)\n"),
              std::string::npos)
        << text;

    const std::string broken[] = {
        header + "sprite a 0 0\nx|x\n.x|\n",  // the frames split at two columns
        header + "sprite a-b 0 0\nx\n",        // no name for the code
    };
    for (const std::string& art : broken) {
        write(art);
        // Clears the file of the good run above, so that finding it afterwards can only mean the
        // tool wrote it from broken art.
        fs::remove(rows);
        errors = run_command(cmd, &status);
        EXPECT_EQ(status, 1) << art;
        EXPECT_EQ(errors.find("imagegen: art.txt:"), 0u) << errors;
        EXPECT_FALSE(fs::exists(rows)) << art;
    }
}

}  // namespace
