/*
 * Pairs an SDL surface with a software renderer that draws into it, and reads pixels back through
 * that renderer as 32-bit ARGB values.
 */
#include "canvas.h"

Canvas::Canvas(int width, int height) : w(width), h(height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) ren = SDL_CreateSoftwareRenderer(surface);
    if (!ren) return;
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    clear(0, 0, 0);
}

Canvas::~Canvas() {
    // The renderer draws into the surface, so it must go first.
    if (ren) SDL_DestroyRenderer(ren);
    if (surface) SDL_FreeSurface(surface);
}

void Canvas::clear(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_SetRenderDrawColor(ren, r, g, b, a);
    SDL_RenderClear(ren);
}

// Read through the renderer, so that whatever it still holds queued is drawn first.
std::vector<Uint32> Canvas::pixels() const {
    std::vector<Uint32> out(static_cast<size_t>(w) * h);
    SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    return out;
}

SDL_Color Canvas::at(int x, int y) const {
    Uint32 p = 0;
    SDL_Rect one = {x, y, 1, 1};
    SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    // A pixel of 0xFF102030 splits into r 0x10, g 0x20, b 0x30 and a 0xFF.
    return SDL_Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)};
}
