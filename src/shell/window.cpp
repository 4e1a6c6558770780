#include "shell/window.h"

#include <SDL_image.h>

#include <iostream>

#include "shell/settings.h"

namespace window {

void size(int logical_w, int logical_h, int* w, int* h) {
    if (settings::scale > 0) {
        *w = logical_w * settings::scale;
        *h = logical_h * settings::scale;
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

std::string name_in_run(const std::string& name, int floor) {
    const std::string dash = " \xe2\x80\x93 ";  // an en dash, in UTF-8 as SDL takes it
    std::string where = name.empty() ? "" : name + ", floor " + std::to_string(floor) + dash;
    return TITLE + dash + where + "F1: help";
}

std::string name_on_title(int can_continue) {
    std::string name = name_in_run("", 0);
    return can_continue ? name + " \xe2\x80\x93 F3: continue a run" : name;
}

void set_name(SDL_Window* win, const std::string& name) {
    if (!win) return;
    const char* now = SDL_GetWindowTitle(win);
    if (now && name == now) return;
    SDL_SetWindowTitle(win, name.c_str());
}

bool is_fullscreen(SDL_Window* win) {
    return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void decorate(SDL_Window* win, SDL_Renderer* ren) {
    SDL_SetWindowTitle(win, TITLE);
    SDL_RenderSetIntegerScale(ren, integer_scale(is_fullscreen(win)) ? SDL_TRUE : SDL_FALSE);
}

int fit_scale(int logical_w, int logical_h, int usable_w, int usable_h) {
    if (settings::scale <= 0 || logical_w <= 0 || logical_h <= 0) return 0;
    int fits = usable_w / logical_w < usable_h / logical_h ? usable_w / logical_w : usable_h / logical_h;
    if (fits < 1) fits = 1;
    if (settings::scale <= fits) return 0;
    std::cout << "cota: scale " << settings::scale << " does not fit the " << usable_w << "x" << usable_h
              << " screen; scale " << fits << " instead" << std::endl;
    settings::scale = fits;
    return 1;
}

int open(int logical_w, int logical_h, SDL_Window** win, SDL_Renderer** ren) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) fit_scale(logical_w, logical_h, usable.w, usable.h);
    int w = 0, h = 0;
    size(logical_w, logical_h, &w, &h);
    SDL_CreateWindowAndRenderer(w, h, flags(), win, ren);
    if (!*win || !*ren) {
        std::cerr << "SDL_CreateWindow Error: " << SDL_GetError() << "\n";
        return 1;
    }
    decorate(*win, *ren);
    return 0;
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
