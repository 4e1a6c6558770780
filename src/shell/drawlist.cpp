/*
 * Records a frame's clears, fills and copies, and sends them to the renderer only when they differ
 * from the list last presented or the screen may no longer show it. Between begin_frame and
 * end_frame each call is stored with the colours and blending in force at that moment. Colours and
 * tints still go straight to SDL, because the next recorded call reads them back from there.
 * Outside a recording, or while a render target is set, calls draw at once. Window events, redraw
 * and forget mark the screen stale, which forces the next visible frame out.
 */
#include "shell/drawlist.h"

#include <vector>

#include "shell/game.h"

namespace drawlist {

namespace {

enum Kind { CLEAR, FILL, COPY };

// One draw call with every piece of state it draws with.
struct Command {
    int kind = CLEAR;
    // Not owned: the texture must live until end_frame has sent the list. Commands compare the
    // pointer only, so new pixels in the same texture do not count as a change; redraw forces such
    // a frame out.
    SDL_Texture* tex = nullptr;
    SDL_Rect src = {0, 0, 0, 0}, dst = {0, 0, 0, 0};
    // Set when the caller passed a null rectangle, which SDL takes as the whole texture or target;
    // the rectangle beside it is then unused.
    bool whole_src = false, whole_dst = false;
    Uint8 r = 0, g = 0, b = 0, a = 0;  // draw colour, or the texture's colour and alpha mod
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;

    bool operator==(const Command& o) const {
        return kind == o.kind && tex == o.tex && whole_src == o.whole_src && whole_dst == o.whole_dst &&
               same(src, o.src) && same(dst, o.dst) && r == o.r && g == o.g && b == o.b && a == o.a &&
               blend == o.blend;
    }
    static bool same(const SDL_Rect& p, const SDL_Rect& q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    }
};

std::vector<Command> frame;      // being recorded
std::vector<Command> last;       // on the screen
SDL_Renderer* last_ren = nullptr;
bool recording = false;
bool stale = true;               // the screen does not show `last`
bool is_hidden = false;
long presents = 0;

// Drawing into a texture must happen at once: send does not set a target, so a recorded call would
// land on the screen instead.
bool records() { return recording && SDL_GetRenderTarget(game::ren) == nullptr; }

Command with_draw_state(int kind) {
    Command c;
    c.kind = kind;
    SDL_GetRenderDrawColor(game::ren, &c.r, &c.g, &c.b, &c.a);
    SDL_GetRenderDrawBlendMode(game::ren, &c.blend);
    return c;
}

struct Mods {
    SDL_Texture* tex;
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
};

Mods mods_of(SDL_Texture* tex) {
    Mods m = {tex, 255, 255, 255, 255, SDL_BLENDMODE_NONE};
    SDL_GetTextureColorMod(tex, &m.r, &m.g, &m.b);
    SDL_GetTextureAlphaMod(tex, &m.a);
    SDL_GetTextureBlendMode(tex, &m.blend);
    return m;
}

void set_mods(const Mods& m) {
    SDL_SetTextureColorMod(m.tex, m.r, m.g, m.b);
    SDL_SetTextureAlphaMod(m.tex, m.a);
    SDL_SetTextureBlendMode(m.tex, m.blend);
}

// Sends the list, then puts back the colours and modulations the drawing
// code had set, so the live state is what it would be without the list.
void send(const std::vector<Command>& list) {
    SDL_Renderer* ren = game::ren;
    // Only the colour and blend mode are read from this; the kind is a filler.
    Command live = with_draw_state(CLEAR);
    std::vector<Mods> textures;
    for (const Command& c : list) {
        if (c.kind == COPY) {
            bool known = false;
            // Each texture's modulation is saved before its first copy only. Saving again at a
            // later copy would keep the values set_mods has just put there, and the live ones
            // would be lost.
            for (const Mods& m : textures) known = known || m.tex == c.tex;
            if (!known) textures.push_back(mods_of(c.tex));
            set_mods({c.tex, c.r, c.g, c.b, c.a, c.blend});
            SDL_RenderCopy(ren, c.tex, c.whole_src ? nullptr : &c.src, c.whole_dst ? nullptr : &c.dst);
            continue;
        }
        SDL_SetRenderDrawColor(ren, c.r, c.g, c.b, c.a);
        SDL_SetRenderDrawBlendMode(ren, c.blend);
        if (c.kind == CLEAR)
            SDL_RenderClear(ren);
        else
            SDL_RenderFillRect(ren, &c.dst);
    }
    for (const Mods& m : textures) set_mods(m);
    SDL_SetRenderDrawColor(ren, live.r, live.g, live.b, live.a);
    SDL_SetRenderDrawBlendMode(ren, live.blend);
}

}  // namespace

void begin_frame() {
    frame.clear();
    recording = true;
}

int end_frame() {
    // Without a begin_frame the calls have already drawn directly, so all that remains is to
    // present.
    if (!recording) {
        SDL_RenderPresent(game::ren);
        presents++;
        return 1;
    }
    recording = false;
    if (is_hidden) {
        stale = true;  // whatever the window shows when it comes back is unknown
        return 0;
    }
    // The renderer is compared as well, since an equal list says nothing about what a new renderer
    // shows.
    if (!stale && game::ren == last_ren && frame == last) return 0;
    send(frame);
    SDL_RenderPresent(game::ren);
    // The sent list becomes the one to compare with; the older one left in `frame` is emptied by
    // the next begin_frame.
    last.swap(frame);
    last_ren = game::ren;
    stale = false;
    presents++;
    return 1;
}

void colour(int r, int g, int b, int a) {
    SDL_SetRenderDrawColor(game::ren, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                           static_cast<Uint8>(a));
}

void tint(SDL_Texture* tex, int r, int g, int b) {
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b));
}

void clear() {
    if (records())
        frame.push_back(with_draw_state(CLEAR));
    else
        SDL_RenderClear(game::ren);
}

void fill(const SDL_Rect& r) {
    if (!records()) {
        SDL_RenderFillRect(game::ren, &r);
        return;
    }
    Command c = with_draw_state(FILL);
    c.dst = r;
    frame.push_back(c);
}

void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst) {
    if (!records()) {
        SDL_RenderCopy(game::ren, tex, src, dst);
        return;
    }
    if (!tex) return;  // SDL would refuse it too
    Command c;
    c.kind = COPY;
    c.tex = tex;
    c.whole_src = src == nullptr;
    c.whole_dst = dst == nullptr;
    if (src) c.src = *src;
    if (dst) c.dst = *dst;
    // Read now, as the drawing code may tint the same texture differently for its next copy.
    Mods m = mods_of(tex);
    c.r = m.r, c.g = m.g, c.b = m.b, c.a = m.a, c.blend = m.blend;
    frame.push_back(c);
}

void redraw() { stale = true; }

// Drops both lists with their texture pointers, so a new texture at an old address cannot pass for
// the old one.
void forget() {
    last.clear();
    frame.clear();
    last_ren = nullptr;
    stale = true;
    recording = false;
}

// Returns 1 only for a renderer reset, where the contents of textures may be lost; window events
// just update the flags and return 0.
int event(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        stale = true;
        return 1;
    }
    if (e.type != SDL_WINDOWEVENT) return 0;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: is_hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
            is_hidden = false;
            stale = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: stale = true; break;
        default: break;
    }
    return 0;
}

// Stays 0 while hidden, but the stale mark is kept, so the frame becomes due once the window shows
// again.
int pending() { return stale && !is_hidden ? 1 : 0; }
int hidden() { return is_hidden ? 1 : 0; }
long presented() { return presents; }

}  // namespace drawlist
