// Scales a piece of the game's pixel art to a square desktop icon, pixel for
// pixel (nearest neighbour), so the icon keeps the game's look.
// Usage: icongen IN.png OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) < 1) {
        std::fprintf(stderr, "usage: icongen IN.png OUT.png SIZE\n");
        return 2;
    }
    int size = std::atoi(argv[3]);
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "icongen: %s\n", IMG_GetError());
        return 1;
    }
    SDL_Surface* in = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FreeSurface(loaded);
    if (!in || !out) {
        std::fprintf(stderr, "icongen: %s\n", SDL_GetError());
        return 1;
    }
    SDL_LockSurface(in);
    SDL_LockSurface(out);
    for (int y = 0; y < size; y++) {
        const Uint32* src = static_cast<const Uint32*>(in->pixels) +
                            (y * in->h / size) * (in->pitch / 4);
        Uint32* dst = static_cast<Uint32*>(out->pixels) + y * (out->pitch / 4);
        for (int x = 0; x < size; x++) dst[x] = src[x * in->w / size];
    }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(in);
    int rc = IMG_SavePNG(out, argv[2]);
    if (rc != 0) std::fprintf(stderr, "icongen: %s\n", IMG_GetError());
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    return rc ? 1 : 0;
}
