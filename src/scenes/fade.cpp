#include "scenes/fade_internal.h"

#include <SDL.h>

#include "shell/drawlist.h"
#include "shell/game.h"
#include "scenes/scenes.h"

// A bad fade direction is a programming error: stop the game in every build.
#undef NDEBUG
#include <cassert>

namespace {

void fill_screen(Uint8 r, Uint8 g, Uint8 b, int alpha) {
    drawlist::colour(r, g, b, alpha);
    SDL_Rect all = {0, 0, game::width, game::height};
    drawlist::fill(all);
}

}  // namespace

namespace fadeblack {

int fadeval = 0;
int mdir = 1;
int speed = 8;
void (*callback)() = nullptr;

void reset(int dir, void (*cb)()) {
    assert(dir == -1 || dir == 1);
    // A fade requested while one is already on top (the boss and the player
    // dying in one turn) takes it over; a second entry would never be
    // removed, since the first one's end runs only the latest follow-up.
    if (scene::current() != scene::FADEBLACK) scene::add(scene::FADEBLACK);
    mdir = dir;
    fadeval = dir == 1 ? 0 : 255;
    callback = cb;
}

int step(const userinput&) {
    fadeval += mdir * speed;
    if (fadeval < 0) fadeval = 0;
    if (fadeval > 255) fadeval = 255;
    if (fadeval == 0 || fadeval == 255) {
        // Gone first, so the follow-up sees the scene beneath on top and may
        // replace it.
        scene::clear(scene::FADEBLACK);
        if (callback) callback();
    }
    return 0;
}

void draw() { fill_screen(0, 0, 0, fadeval); }

}  // namespace fadeblack

namespace fadewhite {

int fadeval = 0;
int mdir = 1;
int speed = 4;

void reset() {
    scene::add(scene::FADEWHITE);
    mdir = 1;
    fadeval = 0;
}

int step(const userinput&) {
    fadeval += mdir * speed;
    if (fadeval > 159) {
        fadeval = 160;  // a flash, never opaque
        mdir = -1;
    } else if (fadeval <= 0) {
        fadeval = 0;
        scene::clear(scene::FADEWHITE);
    }
    return 0;
}

void draw() { fill_screen(255, 255, 255, fadewhite::fadeval); }

}  // namespace fadewhite
