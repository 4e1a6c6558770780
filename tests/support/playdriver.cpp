/*
 * Drives the main loop one pass at a time with scripted input and an off-screen canvas.
 * driver_open makes the canvas and textures that the game and display modules point to, and
 * driver_close takes them down again. Each frame leaves its input in a shared variable, which pass
 * gets through one callback while another draws or only advances the animation. Some functions
 * repeat frames until a scene is on top; others read the map and monsters to choose a goal or the
 * next key, which the caller must send itself.
 */
#include "playdriver.h"
#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <deque>
#include <vector>
#include "../../tools/floorcheck.h"
#include "canvas.h"
#include "draw/display.h"
#include "shell/drawlist.h"
#include "input/controls.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "runs/runtrack.h"
#include "mainloop_internal.h"
#include "scenes/scenes.h"
#include "support.h"
#include "shell/texture.h"

namespace {
Canvas* canvas = nullptr;
texture::Texture font;
std::vector<SDL_Texture*> loaded;

SDL_Texture* load(const std::string& file) {
    SDL_Texture* t = IMG_LoadTexture(game::ren, (data_dir() + "/" + file).c_str());
    if (t) loaded.push_back(t);
    return t;
}

userinput injected;

userinput read_injected() {
    controls::begin_frame();  // as getkey starts a frame
    return injected;
}

// Every frame is sent, so that the canvas always holds the scenes as drawn
// even when a test drew on it in between.
void show_canvas() {
    drawlist::redraw();
    drawlist::end_frame();
    display::advance_anim();
}

bool walkable_for_path(int x, int y) {
    if (y < 0 || y >= static_cast<int>(gmap.size()) || x < 0 || x >= static_cast<int>(gmap[0].size()))
        return false;
    return tile_walkable(gmap[y][x]);
}
}  // namespace

std::string driver_open_recorder(const std::string& prefix) {
    std::string folder = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(&folder[0])) return "";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    static floorcheck::nullbuf sink;
    // Static, so both outlive this call; sink comes first because quiet is given its address and
    // must be destroyed before it.
    static floorcheck::coutto quiet(&sink);
    driver_open();
    runtrack::enabled = 1;
    return folder;
}

void driver_open() {
    // The view of a 640 x 480 window, set again after every state reset.
    display::camera.w = 27;
    display::camera.h = 20;
    // A repeated call only refreshes the camera; the canvas and textures stay until driver_close
    // clears the pointer.
    if (canvas) return;
    SDL_Init(SDL_INIT_VIDEO);
    canvas = new Canvas(320, 240);
    game::ren = canvas->ren;
    display::sprites = load("sprites.png");
    display::crownsprite = load("crown.png");
    font.name = "qbfont";
    font.tex = load("font.png");
    game::qbfont = font.tex ? &font : nullptr;
}

void driver_close() {
    // Textures go before the canvas, since destroying a renderer also frees its textures.
    for (SDL_Texture* t : loaded) SDL_DestroyTexture(t);
    loaded.clear();
    game::qbfont = nullptr;
    display::sprites = display::crownsprite = nullptr;
    game::ren = nullptr;
    delete canvas;
    canvas = nullptr;
}

SDL_Surface* driver_surface() { return canvas ? canvas->surface : nullptr; }

int run_frame() {
    const runtrack::place p = runtrack::where();
    return p.active ? p.frame - p.start_frame : -1;
}

int frame(const std::string& key) {
    userinput in(key);
    in.pressed = !key.empty();
    return frame_with(in);
}

int frame_with(const userinput& in, int draw) {
    injected = in;
    // show_canvas advances the animation itself, so either choice moves it on once; without a
    // renderer nothing is drawn, whatever draw says.
    const pass_io canvas_io = {draw && game::ren, draw && game::ren ? show_canvas : display::advance_anim, read_injected, 0};
    return pass(canvas_io);
}

bool run_until_scene(int target, int limit) {
    for (int i = 0; i < limit; i++) {
        if (scene::current() == target) return true;
        frame("");
    }
    return scene::current() == target;
}

bool start_from_title(const std::string& name) {
    if (!run_until_scene(scene::TITLE)) return false;
    while (!playermob.name.empty()) frame("^bs");
    for (char c : name) frame(std::string(1, c));
    frame("^ret");
    return run_until_scene(scene::GAME);
}

std::string step_toward(int tx, int ty) {
    int h = static_cast<int>(gmap.size());
    if (h == 0) return "";
    int w = static_cast<int>(gmap[0].size());
    std::vector<int> from(w * h, -1);
    std::deque<int> queue;
    int start = playermob.y * w + playermob.x;
    // The start is its own parent, which both marks it visited and ends the walk back; with the
    // player already on the target the search finds nothing.
    from[start] = start;
    queue.push_back(start);
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!queue.empty()) {
        int cur = queue.front();
        queue.pop_front();
        int cx = cur % w, cy = cur / w;
        for (int d = 0; d < 4; d++) {
            int nx = cx + dx[d], ny = cy + dy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            int next = ny * w + nx;
            if (from[next] != -1) continue;
            bool goal = nx == tx && ny == ty;
            // The target counts even on a tile that is not walkable.
            if (!goal && !walkable_for_path(nx, ny)) continue;
            from[next] = cur;
            if (goal) {
                int step = next;
                while (from[step] != start) step = from[step];
                // With w 10 and the player at (2, 3), start is 32; a first step of 33 gives sx 1
                // and sy 0, so "^r".
                int sx = step % w - playermob.x, sy = step / w - playermob.y;
                return sx < 0 ? "^l" : sx > 0 ? "^r" : sy > 0 ? "^d" : "^u";
            }
            queue.push_back(next);
        }
    }
    return "";
}

bool find_goal(int* gx, int* gy) {
    for (const mob& m : gmobs)
        if (m.type == 5) {
            *gx = m.x;
            *gy = m.y;
            return true;
        }
    for (size_t y = 0; y < gmap.size(); y++) {
        size_t x = gmap[y].find('%');
        if (x != std::string::npos) {
            *gx = static_cast<int>(x);
            *gy = static_cast<int>(y);
            return true;
        }
    }
    return false;
}

std::string step_to_a_monster() {
    // A distance of 1 means side by side; a diagonal neighbour counts 2 and has to be walked to.
    for (const mob& m : gmobs)
        if (std::abs(m.x - playermob.x) + std::abs(m.y - playermob.y) <= 1) return "z";
    // The first reachable monster in list order is chased, not the nearest.
    for (const mob& m : gmobs) {
        std::string key = step_toward(m.x, m.y);
        if (!key.empty()) return key;
    }
    return "";
}
