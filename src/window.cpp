#include "window.h"

#include <SDL_image.h>

#include <iostream>

#include "game.h"
#include "settings.h"

namespace window {

void size(int* w, int* h) {
    if (settings::scale > 0) {
        *w = game::width * settings::scale;
        *h = game::height * settings::scale;
    } else {
        *w = 640;
        *h = 480;
    }
}

Uint32 flags() { return settings::fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0; }

namespace {
// Whole multiples only where they change nothing for the default window: in
// fullscreen, or with a scale asked for; else SDL's own fitting, as always
// (an application file's odd screen size keeps its letterboxing).
bool integer_scale(bool fullscreen) { return fullscreen || settings::scale > 0; }
}  // namespace

bool is_fullscreen(SDL_Window* win) {
    return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void decorate(SDL_Window* win, SDL_Renderer* ren) {
    SDL_SetWindowTitle(win, TITLE);
    SDL_RenderSetIntegerScale(ren, integer_scale(is_fullscreen(win)) ? SDL_TRUE : SDL_FALSE);
}

int set_icon(SDL_Window* win, const std::string& path) {
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        std::cerr << "window icon: " << IMG_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowIcon(win, icon);
    SDL_FreeSurface(icon);
    return 0;
}

int toggle_fullscreen(SDL_Window* win, SDL_Renderer* ren) {
    if (!win) return 1;
    bool full = !is_fullscreen(win);
    if (SDL_SetWindowFullscreen(win, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::cerr << "fullscreen: " << SDL_GetError() << "\n";
        return 1;
    }
    if (ren) SDL_RenderSetIntegerScale(ren, integer_scale(full) ? SDL_TRUE : SDL_FALSE);
    return 0;
}

}  // namespace window
