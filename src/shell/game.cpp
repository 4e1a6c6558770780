#include "shell/game_internal.h"

#include <iostream>

#include "platform/page.h"
#include "shell/drawlist.h"
#include "shell/texture.h"
#include "shell/window.h"
#include "shell/xmlapp.h"

namespace game {

int width = 320;
int height = 240;
SDL_Window* win = nullptr;
SDL_Renderer* ren = nullptr;
texture::Texture* qbfont = nullptr;
int FPS = 0;
int frames_per_slot = 1;

namespace {

// Every subsystem the game may touch. The headers' SDL_INIT_EVERYTHING also
// holds the sensor flag, which the game never asked for.
constexpr Uint32 INIT_FLAGS = 29233;
static_assert(INIT_FLAGS == (SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                             SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS),
              "init flags");

constexpr int FRAMESPEED = 16;  // ms per frame
constexpr int WAIT_SLICE = 100;  // ms of an idle wait between looks at wake_up
constexpr int FONT_SHEET_W = GLYPH * GLYPH_ROW;  // the cells of codes 0..127
constexpr int FONT_SHEET_H = GLYPH * 128 / GLYPH_ROW;

int frames = 0;        // frames since the FPS period started
int period_start = 0;  // ticks at the start of the FPS period
int target = 0;        // ticks the previous frame was meant to end at
int slot_frames = 0;   // frames run in the current slot
SDL_Event held;        // the event that ended an idle wait, not yet read
bool has_held = false;

// Tick differences wrap after ~24 days; go through unsigned to keep that defined.
int ticks_diff(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// SDL's wait is not cut short by a signal: it waits in slices, so that one
// ends the game within a fraction of a second. 1 with an event, 2 when
// wake_up asked, 0 when the time ran out.
int wait_event(SDL_Event* e, int ms) {
    int until = static_cast<int>(SDL_GetTicks()) + ms;
    for (;;) {
        int left = ticks_diff(until, static_cast<int>(SDL_GetTicks()));
        if (left <= 0) return 0;
        if (page::present()) {
            // SDL's own wait looks at its queue every millisecond, which in a
            // page costs a busy tab; the page wakes the game on an input.
            if (SDL_PollEvent(e) == 1) return 1;
            page::sleep(left);
            if (SDL_PollEvent(e) == 1) return 1;
            if (page::ending()) return 2;
            continue;
        }
        if (SDL_WaitEventTimeout(e, left < WAIT_SLICE ? left : WAIT_SLICE) == 1) return 1;
        if (wake_up && wake_up()) return 2;
    }
}

}  // namespace

int (*wake_up)() = nullptr;

int init() {
    if (xmlapp::loadapp() != 0) return 1;
    width = xmlapp::width;
    height = xmlapp::height;
    if (sdlinit() != 0) {
        sdlquit();
        return 1;
    }
    if (texture::load_all(ren, xmlapp::images) != 0) {
        texture::unload_all();
        sdlquit();
        return 1;
    }
    // Without a font the game just shows no text; a font without the whole
    // glyph grid would be drawn from past its edges.
    if (setqbfont("qbfont") == 0 && texture::covers(*qbfont, FONT_SHEET_W, FONT_SHEET_H) != 0) {
        quit();
        return 1;
    }
    return 0;
}

int quit() {
    texture::unload_all();
    qbfont = nullptr;  // it pointed into the registry just emptied
    sdlquit();
    return 0;
}

int sdlinit() {
    if (SDL_Init(INIT_FLAGS) != 0) {
        std::cerr << "SDL_Init Error: " << SDL_GetError() << "\n";
        return 1;
    }
    // Without a display SDL falls back to a video driver that shows nothing,
    // and the game would run unseen until killed. Those drivers are fine when
    // asked for by name (the tests do).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        std::cerr << "SDL_CreateWindow Error: no display found (is DISPLAY or WAYLAND_DISPLAY set?)\n";
        return 1;
    }
    // The software renderer then draws straight into the window instead of
    // through an OpenGL texture, which on a machine without a graphics card
    // costs several times the CPU. The environment variable still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (window::open(width, height, &win, &ren) != 0) return 1;
    // Pixel art: every texture created from here on scales without smoothing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(ren, width, height);
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);  // the fades are translucent fills
    return 0;
}

int sdlquit() {
    if (ren) SDL_DestroyRenderer(ren);
    ren = nullptr;
    if (win) SDL_DestroyWindow(win);
    win = nullptr;
    SDL_Quit();
    return 0;
}

int waitscreen() {
    int now = static_cast<int>(SDL_GetTicks());
    framecount(now);
    if (frames_per_slot != 1) {
        // A fast replay: several frames share a slot, or none ever waits.
        if (frames_per_slot <= 0 || ++slot_frames < frames_per_slot) return 0;
        slot_frames = 0;
    }
    int late = 0;
    int delay = frame_delay(ticks_diff(now, target), &late);
    SDL_Delay(static_cast<Uint32>(delay));
    // The grid follows the planned wake-up, not the real one, so oversleeping
    // does not drift the frame slots.
    target = now + delay;
    return late;
}

int frame_delay(int diff, int* late) {
    int is_late = 0;
    if (diff > FRAMESPEED - 1) {
        diff %= FRAMESPEED;  // realign to the 16 ms grid
        is_late = 1;
    }
    if (diff <= 0) diff = 1;  // always sleep a little
    if (late) *late = is_late;
    return FRAMESPEED - diff;
}

int waitidle(int slots) {
    int now = static_cast<int>(SDL_GetTicks());
    int first = now + frame_delay(ticks_diff(now, target), nullptr);
    int last = first + FRAMESPEED * (slots - 1);
    int waited = slots;
    int left = ticks_diff(last, now);
    // The event that ends the wait is taken off the queue; pollevent hands it
    // out first, so the loop reads the events in their order.
    int woke = 0;
    if (has_held) {
        waited = 1;
    } else if (left > 0 && (woke = wait_event(&held, left)) != 0) {
        has_held = woke == 1;
        now = static_cast<int>(SDL_GetTicks());
        int into = ticks_diff(now, first);
        waited = into <= 0 ? 1 : 2 + (into - 1) / FRAMESPEED;
        if (waited > slots) waited = slots;
    }
    int end = first + FRAMESPEED * (waited - 1);
    now = static_cast<int>(SDL_GetTicks());
    if (ticks_diff(end, now) > 0) SDL_Delay(static_cast<Uint32>(ticks_diff(end, now)));
    for (int i = 0; i < waited; i++) framecount(end);
    target = end;
    return waited;
}

int pollevent(SDL_Event* e) {
    if (has_held) {
        *e = held;
        has_held = false;
        return 1;
    }
    return SDL_PollEvent(e);
}

void framecount(int now) {
    frames++;
    if (ticks_diff(now, period_start) > 1000) {
        FPS = frames;
        frames = 0;
        period_start = now;
    }
}

int clearevents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return 1;
    return 0;
}

int waitkey() {
    SDL_Event e;
    for (;;) {
        if (!SDL_PollEvent(&e)) {
            SDL_Delay(17);
            continue;
        }
        if (e.type == SDL_QUIT) return 1;
        if (e.type == SDL_KEYDOWN) return 0;
    }
}

int setqbfont(std::string name) {
    texture::Texture* t = texture::get(name);
    if (!t) return 1;
    std::cout << "qbfont was set correctly" << std::endl;
    qbfont = t;
    return 0;
}

void qbcolor(int r, int g, int b) {
    if (!qbfont) return;
    drawlist::tint(qbfont->tex, r, g, b);
}

void qbprint(int x, int y, const std::string& text) {
    if (!qbfont) return;
    qbprint(qbfont->tex, x, y, text);
}

void qbprint(SDL_Texture* font, int x, int y, const std::string& text) {
    static SDL_Rect src = {0, 0, GLYPH, GLYPH};
    static SDL_Rect dst = {0, 0, GLYPH, GLYPH};
    if (!font) return;
    for (size_t i = 0; i < text.size(); i++) {
        // Bytes of 128 and up turn negative and pick cells off the sheet, which
        // SDL clips to nothing: they leave a blank cell.
        int c = static_cast<signed char>(text[i]);
        src.x = GLYPH * (c % GLYPH_ROW);
        src.y = GLYPH * (c / GLYPH_ROW);
        dst.x = x + GLYPH * static_cast<int>(i);
        dst.y = y;
        drawlist::copy(font, &src, &dst);
    }
}

void fresh() {
    width = 320;
    height = 240;
}

}  // namespace game
