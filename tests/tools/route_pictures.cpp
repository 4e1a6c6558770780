// Draws the desktop game's pictures along a route of keys, for the browser
// build's page test to hold its own pictures against. Each key goes through
// the main loop's own input path, one a frame, and frames then pass until no
// fade runs, as a player waits for one. A shot is drawn at both animation
// phases, since the page's timing decides which of the two it shows.
//
//     route-pictures ROUTE_FILE OUT_DIR     (writes OUT_DIR/NAME-0.png and NAME-1.png)
//
// The route's lines: "type LETTERS", "key KEY [COUNT]" (SDL's key names:
// Return, Up, F1, z ...), "shot NAME", "expect SCENE" (title, game,
// spellmenu, help: the route fails when another is on top); "#" comments.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "draw/display.h"
#include "input/controls.h"
#include "mainloop_internal.h"
#include "playdriver.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/game.h"

namespace {

std::string out_dir;

bool fading() {
    for (int s : scene::scenestack)
        if (s == scene::FADEBLACK || s == scene::FADEWHITE) return true;
    return false;
}

// One pass of the main loop's input and step, with the key pressed when given.
bool pass(SDL_Keycode sym) {
    if (sym != SDLK_UNKNOWN) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    userinput in = controls::frame_input(getkey());
    if (controls::filter(in)) return false;
    step_top(in);
    display::advance_anim();
    return true;
}

bool press(SDL_Keycode sym) {
    if (!pass(sym)) return false;
    for (int i = 0; i < 600 && fading(); i++)
        if (!pass(SDLK_UNKNOWN)) return false;
    return true;
}

bool shot(const std::string& name) {
    int phase = display::animstate;
    for (int p = 0; p < 2; p++) {
        display::animstate = p;
        SDL_SetRenderDrawColor(game::ren, 0, 0, 0, 255);
        SDL_RenderClear(game::ren);
        draw_scenes();
        SDL_RenderFlush(game::ren);
        std::string file = out_dir + "/" + name + "-" + std::to_string(p) + ".png";
        if (IMG_SavePNG(driver_surface(), file.c_str()) != 0) {
            std::cerr << "route-pictures: cannot write " << file << ": " << IMG_GetError() << "\n";
            return false;
        }
    }
    display::animstate = phase;
    return true;
}

int scene_named(const std::string& name) {
    if (name == "title") return scene::TITLE;
    if (name == "game") return scene::GAME;
    if (name == "spellmenu") return scene::SPELLMENU;
    if (name == "help") return scene::HELP;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: route-pictures ROUTE_FILE OUT_DIR\n";
        return 2;
    }
    std::ifstream route(argv[1]);
    if (!route) {
        std::cerr << "route-pictures: cannot read " << argv[1] << "\n";
        return 1;
    }
    out_dir = argv[2];
    // The help names the settings file: the page's, made from its address.
    setenv("XDG_CONFIG_HOME", "/page-address", 1);
    driver_open();
    // Headless, the game's console lines would only get in the way.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    // The title as the game opens it, its fade in waited out.
    titlemenu::reset();
    int status = press(SDLK_UNKNOWN) ? 0 : 1;
    std::string line;
    int n = 0;
    while (status == 0 && std::getline(route, line)) {
        n++;
        std::istringstream words(line);
        std::string what, arg;
        int count = 1;
        if (!(words >> what) || what[0] == '#') continue;
        words >> arg >> count;
        bool ok = true;
        if (what == "type") {
            for (char c : arg) ok = ok && press(SDL_GetKeyFromName(std::string(1, c).c_str()));
        } else if (what == "key") {
            SDL_Keycode sym = SDL_GetKeyFromName(arg.c_str());
            ok = sym != SDLK_UNKNOWN;
            for (int i = 0; ok && i < count; i++) ok = press(sym);
        } else if (what == "shot") {
            ok = shot(arg);
        } else if (what == "expect") {
            ok = scene::current() == scene_named(arg);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << argv[1] << ":" << n << ": the route fails here: " << line << "\n";
            status = 1;
        }
    }
    std::cout.rdbuf(console);
    driver_close();
    SDL_Quit();
    return status;
}
