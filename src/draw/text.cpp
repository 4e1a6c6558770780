#include "draw/text.h"

#include <SDL.h>

#include <vector>

#include "shell/drawlist.h"

namespace text {

namespace {

// Outlined texts as textures, least recently used dropped first. More than
// any screen shows at once, so a frame never loses a texture it drew with.
constexpr int OUTLINE = 2;
constexpr colour OUTLINE_INK = {100, 0, 0};
constexpr size_t CACHE_SIZE = 8;
struct cached_text {
    std::string text;
    SDL_Texture* tex;
    unsigned long used;
};
std::vector<cached_text> cached;
bool cache_on = false;
unsigned long uses = 0;

void ink(colour c) { game::qbcolor(c.r, c.g, c.b); }

void outline_letters(int x, int y, const std::string& s) {
    ink(OUTLINE_INK);
    for (int dy = -OUTLINE; dy <= OUTLINE; dy++)
        for (int dx = -OUTLINE; dx <= OUTLINE; dx++) game::qbprint(x + dx, y + dy, s);
    ink(WHITE);
    game::qbprint(x, y, s);
}

SDL_Texture* cached_outline(const std::string& s) {
    if (!cache_on || s.empty() || !game::qbfont || !game::ren) return nullptr;
    ++uses;
    for (cached_text& c : cached)
        if (c.text == s) {
            c.used = uses;
            return c.tex;
        }
    // The font's alpha is only 0 or 255, so letters drawn into a clear texture
    // and that texture drawn on the screen give the very pixels of drawing
    // the letters on the screen.
    SDL_Texture* t = SDL_CreateTexture(game::ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       width(s) + 2 * OUTLINE, game::GLYPH + 2 * OUTLINE);
    if (!t) return nullptr;  // letter by letter then
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(game::ren, &r, &g, &b, &a);
    SDL_SetRenderTarget(game::ren, t);
    drawlist::colour(0, 0, 0, 0);
    drawlist::clear();
    outline_letters(OUTLINE, OUTLINE, s);
    SDL_SetRenderTarget(game::ren, nullptr);
    drawlist::colour(r, g, b, a);
    if (cached.size() >= CACHE_SIZE) {
        auto oldest = cached.begin();
        for (auto i = cached.begin(); i != cached.end(); ++i)
            if (i->used < oldest->used) oldest = i;
        SDL_DestroyTexture(oldest->tex);
        cached.erase(oldest);
    }
    cached.push_back({s, t, uses});
    // A new texture may sit where a destroyed one was: never trust the last frame.
    drawlist::redraw();
    return t;
}

}  // namespace

int centre_x(const std::string& s) { return (game::width - width(s)) / 2; }

void plain(int x, int y, const std::string& s, colour c) {
    ink(c);
    game::qbprint(x, y, s);
    ink(WHITE);
}

void shadowed(int x, int y, const std::string& s, colour shade, colour c) {
    ink(shade);
    game::qbprint(x + 1, y + 1, s);
    ink(c);
    game::qbprint(x, y, s);
    ink(WHITE);
}

void outlined(int x, int y, const std::string& s) {
    if (SDL_Texture* t = cached_outline(s)) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_Rect dst = {x - OUTLINE, y - OUTLINE, w, h};
        drawlist::copy(t, nullptr, &dst);
        ink(WHITE);
        return;
    }
    outline_letters(x, y, s);
}

void centred(int y, const std::string& s) { outlined(centre_x(s), y, s); }

void use_cache(int on) { cache_on = on != 0; }

void drop_cache() {
    for (cached_text& c : cached) SDL_DestroyTexture(c.tex);
    cached.clear();
}

}  // namespace text
