// Drawing tests: a software renderer on a 320 x 240 surface with the real
// images loaded into it, and pixel snapshots to compare.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "draw/display_internal.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "canvas.h"
#include "support.h"
#include "shell/texture.h"
#include "rules/world.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Lets differences() and the test framework's failure messages print a colour as numbers.
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// One frame's pixels, row by row.
struct Snapshot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB
    Rgb at(int x, int y) const {
        // Nothing checks the range: x must be in 0..w-1 and y in 0..h-1. Alpha is dropped, so
        // 0xFF640000 gives (100,0,0).
        uint32_t v = px[y * w + x];
        return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    }
};

// Pixels in `area` that are not black.
inline int ink(const Snapshot& s, SDL_Rect area) {
    int n = 0;
    // The right and bottom edges are exclusive, and the whole area must lie inside the snapshot.
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++) n += !(s.at(x, y) == Rgb{0, 0, 0});
    return n;
}

// Empty when both frames agree inside `area`; else the first mismatches.
inline std::string differences(const Snapshot& a, const Snapshot& b, SDL_Rect area) {
    std::ostringstream out;
    int n = 0;
    // n++ is reached only for a mismatch, so n counts them all while the first five are written
    // out. The total is added from the sixth on: seven mismatches give five positions and "7
    // pixels differ".
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            if (!(a.at(x, y) == b.at(x, y)) && n++ < 5)
                out << "at (" << x << "," << y << ") got " << a.at(x, y) << " want " << b.at(x, y) << "; ";
    if (n > 5) out << n << " pixels differ";
    return out.str();
}

// The suite makes one canvas and loads the images once; SetUp() then points the game's globals at
// them and resets the state before each test. Tests draw, take a snap() and compare it with a
// reference drawn by the helpers below.
class Render : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 240;
    static constexpr SDL_Rect SCREEN = {0, 0, W, H};

    static inline Canvas* canvas = nullptr;
    static inline SDL_Renderer* renderer = nullptr;
    static inline SDL_Texture* font = nullptr;
    static inline SDL_Texture* sheet = nullptr;
    static inline SDL_Texture* crown = nullptr;
    static inline texture::Texture fontrec;

    static SDL_Texture* load(const char* file) {
        std::string path = data_dir() + "/" + file;
        SDL_Texture* t = IMG_LoadTexture(renderer, path.c_str());
        // This failure does not stop the suite's set-up; the null texture is caught by the
        // assertion in SetUp().
        if (!t) ADD_FAILURE() << "cannot load " << path << ": " << IMG_GetError();
        return t;
    }

    static void SetUpTestSuite() {
        // Video comes first, then the canvas, then the images, since load() needs the canvas's
        // renderer.
        SDL_Init(SDL_INIT_VIDEO);
        canvas = new Canvas(W, H);
        renderer = canvas->ren;
        font = load("font.png");
        sheet = load("sprites.png");
        crown = load("crown.png");
        fontrec.name = "qbfont";
        fontrec.path = data_dir() + "/font.png";
        fontrec.tex = font;
        if (font) SDL_QueryTexture(font, nullptr, nullptr, &fontrec.w, &fontrec.h);
    }

    static void TearDownTestSuite() {
        // The game's globals are cleared before the objects behind them go, and the textures are
        // destroyed before the canvas whose renderer made them.
        game::ren = nullptr;
        game::qbfont = nullptr;
        display::sprites = display::crownsprite = nullptr;
        for (SDL_Texture* t : {font, sheet, crown})
            if (t) SDL_DestroyTexture(t);
        font = sheet = crown = nullptr;
        delete canvas;
        canvas = nullptr;
        renderer = nullptr;
        SDL_Quit();
    }

    void SetUp() override {
        // A fatal failure in SetUp() makes the framework skip the test body, so no test draws with
        // a null texture.
        ASSERT_TRUE(renderer && font && sheet && crown) << "the images or the renderer are missing";
        game::ren = renderer;
        game::width = W;
        game::height = H;
        game::qbfont = &fontrec;
        display::sprites = sheet;
        display::crownsprite = crown;
        reset_game_state();
        scene::scenestack = {scene::GAME};
        // Set again after reset_game_state(), so the size holds whatever the reset does to it.
        game::width = W;
        game::height = H;
        display::camera = {0, 0, 27, 20};
        clear();
    }

    // Puts the size back for a test that changed it.
    void TearDown() override { game::width = W, game::height = H; }

    // False while the font routines or the font image are still placeholders.
    static bool font_draws() {
        // Starts from black because ink() counts every pixel that is not black, and clears again
        // so the probe leaves no trace.
        clear();
        text(0, 0, "A", {255, 255, 255});
        bool drawn = ink(snap(), {0, 0, 8, 8}) > 0;
        clear();
        return drawn;
    }

    static void clear(int r = 0, int g = 0, int b = 0) {
        SDL_SetRenderDrawColor(renderer, r, g, b, 255);
        SDL_RenderClear(renderer);
    }

    // Holds its own copy of the pixels, so a test can take one frame, clear, draw the reference
    // and compare the two.
    static Snapshot snap() {
        Snapshot s;
        s.w = canvas->w;
        s.h = canvas->h;
        s.px = canvas->pixels();
        return s;
    }

    // Reference drawing, straight from the sheets.
    static void fill(SDL_Rect r, int red, int g, int b, int a) {
        SDL_SetRenderDrawColor(renderer, red, g, b, a);
        SDL_RenderFillRect(renderer, &r);
    }
    // SDL scales the image when src and dst differ in size.
    static void copy(SDL_Texture* from, SDL_Rect src, SDL_Rect dst) { SDL_RenderCopy(renderer, from, &src, &dst); }
    static void text(int x, int y, const std::string& s, Rgb c) {
        // The colour is set before printing, as qbprint() is given none.
        game::qbcolor(c.r, c.g, c.b);
        game::qbprint(x, y, s);
    }
    static void shadowed(int x, int y, const std::string& s, Rgb shade, Rgb c) {
        // The shade is drawn first, one pixel down and right, so the text itself lies over it.
        text(x + 1, y + 1, s, shade);
        text(x, y, s, c);
    }
    static void outlined(int x, int y, const std::string& s) {
        // Offsets -2..2 both ways print 25 dark red copies, a border two pixels wide; the white
        // text must come last to cover the middle.
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) text(x + dx, y + dy, s, {100, 0, 0});
        text(x, y, s, {255, 255, 255});
    }
};
