#include "shell/window.h"

#include <SDL_image.h>
#include <dirent.h>

#include <cstdlib>
#include <cstring>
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

const char* renderer_choice(int renderer, const char* env, bool gpu) {
    if (env && *env) return "";
    if (renderer == settings::RENDERER_SOFTWARE) return "software";
    if (renderer == settings::RENDERER_AUTO && !gpu) return "software";
    return "";
}

namespace {
// A name in `dir` that starts with `prefix`.
bool has_entry(const std::string& dir, const char* prefix) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (struct dirent* e = readdir(d))
        if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0) found = true;
    closedir(d);
    return found;
}

// Mesa told to draw on the processor whatever the hardware.
bool mesa_in_software() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    const char* gallium = std::getenv("GALLIUM_DRIVER");
    if (always && *always && std::strcmp(always, "0") != 0 && std::strcmp(always, "false") != 0) return true;
    return gallium && (std::strcmp(gallium, "llvmpipe") == 0 || std::strcmp(gallium, "softpipe") == 0);
}

// The OpenGL renderer SDL made draws on Mesa's software rasteriser after
// all (a device it cannot use): the software renderer in its place.
void leave_software_gl(SDL_Window* win, SDL_Renderer** ren) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(*ren, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
    using get_string = const unsigned char* (*)(unsigned);
    auto gl_string = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = gl_string ? reinterpret_cast<const char*>(gl_string(0x1F01)) : nullptr;  // GL_RENDERER
    if (!name || (!std::strstr(name, "llvmpipe") && !std::strstr(name, "softpipe"))) return;
    SDL_DestroyRenderer(*ren);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    *ren = SDL_CreateRenderer(win, -1, 0);
}
}  // namespace

bool has_gpu(const std::string& dri, const std::string& dev) {
    if (mesa_in_software()) return false;
    // NVIDIA's own driver opens /dev/nvidia0, without a render node.
    return has_entry(dri, "renderD") || has_entry(dev, "nvidia");
}

int open(int logical_w, int logical_h, SDL_Window** win, SDL_Renderer** ren) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) fit_scale(logical_w, logical_h, usable.w, usable.h);
    int w = 0, h = 0;
    size(logical_w, logical_h, &w, &h);
    // OpenGL without a graphics device runs on the processor (Mesa's
    // llvmpipe): the same pixels as SDL's software renderer at many times the
    // memory, threads and start-up time. A hint, so SDL_RENDER_DRIVER wins.
    const char* env = SDL_getenv("SDL_RENDER_DRIVER");
    const char* choice = renderer_choice(settings::renderer, env, has_gpu());
    if (*choice) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice);
    SDL_CreateWindowAndRenderer(w, h, flags(), win, ren);
    if (*win && *ren && settings::renderer == settings::RENDERER_AUTO && !(env && *env)) leave_software_gl(*win, ren);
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
