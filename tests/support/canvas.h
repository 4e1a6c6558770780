// A software renderer drawing into a surface of its own, for the tests that
// read what was drawn back. SDL's video must be up while one lives.
#pragma once
#include <SDL.h>
#include <vector>

class Canvas {
public:
    // A w by h surface with blending on, cleared to opaque black; ren stays
    // null when SDL cannot make it.
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void clear(Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255);
    // Everything drawn so far, row by row, each pixel 0xAARRGGBB.
    std::vector<Uint32> pixels() const;
    SDL_Color at(int x, int y) const;

    const int w, h;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* ren = nullptr;
};
