#include "mainloop_internal.h"

#include <SDL.h>

#include <cmath>
#include <iostream>

#include "action.h"
#include "controls.h"
#include "display.h"
#include "game.h"
#include "gamepad.h"
#include "options.h"
#include "settings.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/fade.h"
#include "scenes/helpscreen.h"
#include "scenes/loghistory.h"
#include "scenes/quitask.h"
#include "scenes/scenes.h"
#include "scenes/spellmenu.h"
#include "scenes/titlemenu.h"
#include "scenes/winscene.h"
#include "texture.h"
#include "window.h"
#include "world.h"

int run_game(int argc, char** argv) {
    int opt = options::parse(argc, argv);
    if (opt == 1) return 0;  // --help or --version said its piece
    if (opt != 0) return opt;
    settings::load(settings::config_path());
    // The command line wins over the file.
    if (options::scale) settings::scale = options::scale;
    if (options::fullscreen) settings::fullscreen = 1;

    std::cout << "cota start" << std::endl;
    cheats.assign(argv, argv + argc);
    controls::catch_signals();
    if (game::init() != 0) return 1;

    // Nothing can be drawn without the sheets: a missing one, or one smaller
    // than the rectangles drawn from it, ends the start-up (each check says
    // which) rather than drawing from null or past the edge.
    texture::Texture* images = texture::get("images");
    texture::Texture* crown = texture::get("crown");
    SDL_Point sheet = display::sheet_size();
    if (!images || !crown || texture::covers(*images, sheet.x, sheet.y) != 0 ||
        texture::covers(*crown, display::crown.x + display::crown.w, display::crown.y + display::crown.h) != 0) {
        game::quit();
        return 1;
    }
    display::sprites = images->tex;
    display::crownsprite = crown->tex;
    window::set_icon(game::win, crown->path);

    display::camera.w = static_cast<int>(std::ceil(game::width / 12.0));
    display::camera.h = static_cast<int>(std::ceil(game::height / 12.0));

    titlemenu::reset();
    loopt();
    gamepad::close_all();
    game::quit();
    return 0;
}

int loopt() {
    for (;;) {
        SDL_SetRenderDrawColor(game::ren, 0, 0, 0, 255);
        SDL_RenderClear(game::ren);
        draw_scenes();
        display::flip();
        std::string key = getkey();
        if (controls::filter(key)) return 0;
        step_scene(key);
    }
}

namespace {

// The game scene also draws the status panel, and with it the spell menu's
// pointer and the aim of the direction chooser above it.
void draw_game() {
    display::draw_gamescene();
    display::draw_spellmenu();
}

struct scene_entry {
    int kind;
    void (*draw)();                       // null: drawn by a scene below it
    int (*step)(const std::string& key);  // the top scene's step, every frame
};

const scene_entry SCENES[] = {
    {scene::TITLE, display::draw_titlemenu, titlemenu::step},
    {scene::GAME, draw_game, action::playeraction},
    {scene::SPELLMENU, nullptr, spellmenu::action},
    {scene::CARDPICKER, cardpicker::draw, cardpicker::step},
    {scene::CASTMENU, nullptr, castmenu::step},
    {scene::FADEBLACK, fadeblack::draw, fadeblack::step},
    {scene::FADEWHITE, fadewhite::draw, fadewhite::step},
    {scene::WINSCENE, display::draw_winscene, winscene::step},
    {scene::HELP, helpscreen::draw, helpscreen::step},
    {scene::QUITASK, quitask::draw, quitask::step},
    {scene::LOGVIEW, loghistory::draw, loghistory::step},
};

const scene_entry* scene_of(int kind) {
    for (const scene_entry& e : SCENES)
        if (e.kind == kind) return &e;
    return nullptr;
}

}  // namespace

void draw_scenes() {
    // By index: a draw routine never changes the stack, but a copy would
    // hide that if one ever did.
    for (size_t i = 0; i < scene::scenestack.size(); i++) {
        const scene_entry* e = scene_of(scene::scenestack[i]);
        if (e && e->draw) e->draw();
    }
}

void step_scene(const std::string& key) {
    const scene_entry* e = scene_of(scene::current());
    if (e && e->step) e->step(key);
}

std::string getkey() {
    std::string key;
    SDL_Event e;
    controls::begin_frame();
    // Drain the whole queue: at most one token a frame, the rest is dropped.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            key = "^q";
        else
            controls::read(e, key);  // key-down events and gamepads
    }
    return key;
}

std::string keytoken(int sym) {
    if (sym == SDLK_ESCAPE) return "^q";
    if (sym == SDLK_RETURN) return "^ret";
    if (sym >= SDLK_a && sym <= SDLK_z) return std::string(1, static_cast<char>(sym));
    if (sym >= SDLK_0 && sym <= SDLK_9) return std::string(1, static_cast<char>(sym));
    if (sym == SDLK_BACKSPACE || sym == SDLK_DELETE) return "^bs";
    if (sym == SDLK_RIGHT) return "^r";
    if (sym == SDLK_LEFT) return "^l";
    if (sym == SDLK_DOWN) return "^d";
    if (sym == SDLK_UP) return "^u";
    std::cout << "k " << sym << std::endl;
    return "";
}
