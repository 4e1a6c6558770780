#include "mainloop.h"

#include <SDL.h>

#include <cmath>
#include <iostream>

#include "action.h"
#include "display.h"
#include "drawlist.h"
#include "game.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "scenes/spellmenu.h"
#include "scenes/titlemenu.h"
#include "scenes/winscene.h"
#include "texture.h"
#include "world.h"

int run_game(int argc, char** argv) {
    std::cout << "cota start" << std::endl;
    cheats.assign(argv, argv + argc);
    if (game::init() != 0) return 1;

    // Nothing can be drawn without the sheets: a missing one ends the start-up
    // (each lookup says which) rather than drawing from null.
    texture::Texture* images = texture::get("images");
    texture::Texture* crown = texture::get("crown");
    if (!images || !crown) {
        game::quit();
        return 1;
    }
    display::sprites = images->tex;
    display::crownsprite = crown->tex;

    display::camera.w = static_cast<int>(std::ceil(game::width / 12.0));
    display::camera.h = static_cast<int>(std::ceil(game::height / 12.0));

    titlemenu::reset();
    display::use_text_cache(1);
    loopt();
    display::drop_text_cache();
    drawlist::forget();
    game::quit();
    return 0;
}

int sleep_when_quiet = 1;

int loopt() {
    for (;;) {
        drawlist::begin_frame();
        drawlist::colour(0, 0, 0, 255);
        drawlist::clear();
        draw_scenes();
        display::flip();
        for (;;) {
            std::string key = getkey();
            if (key == "^q") return 0;
            int quiet = key.empty() && sleep_when_quiet ? quiet_passes() : 0;
            step_scene(key);
            if (quiet == 0) break;
            // Those passes would only wait, redraw this picture (not presented)
            // and step on nothing: sleep through them, the clock counting each.
            for (int slept = game::waitidle(quiet); slept > 0; slept--) display::advance_anim();
        }
    }
}

int quiet_passes() {
    if (drawlist::pending()) return 0;
    switch (scene::current()) {
        // Their steps do nothing on an empty token, and nothing they draw
        // moves but with the animation phase (the fireball's flames too).
        case scene::TITLE:
        case scene::GAME:
        case scene::SPELLMENU:
        case scene::CASTMENU:
        case scene::WINSCENE: break;
        default: return 0;  // the fades and the card reward's pulse move every pass
    }
    // Just flipped: the next pass draws the new phase.
    return display::animtt == 0 ? 0 : display::passes_to_flip();
}

void draw_scenes() {
    for (size_t i = 0; i < scene::scenestack.size(); i++) {
        switch (scene::scenestack[i]) {
            case scene::TITLE: display::draw_titlemenu(); break;
            case scene::GAME:
                display::draw_gamescene();
                display::draw_spellmenu();
                break;
            case scene::CARDPICKER: cardpicker::draw(); break;
            case scene::FADEBLACK: fadeblack::draw(); break;
            case scene::FADEWHITE: fadewhite::draw(); break;
            case scene::WINSCENE: display::draw_winscene(); break;
            default: break;  // the spell menu and chooser are drawn by the game scene
        }
    }
}

void step_scene(const std::string& key) {
    switch (scene::current()) {
        case scene::TITLE: titlemenu::step(key); break;
        case scene::GAME: action::playeraction(key); break;
        case scene::SPELLMENU: spellmenu::action(key); break;
        case scene::CARDPICKER: cardpicker::step(key); break;
        case scene::CASTMENU: castmenu::step(key); break;
        case scene::FADEBLACK: fadeblack::step(key); break;
        case scene::FADEWHITE: fadewhite::step(key); break;
        case scene::WINSCENE: winscene::step(key); break;
        default: break;
    }
}

std::string getkey() {
    std::string key;
    SDL_Event e;
    // Drain the whole queue: at most one token a frame, the rest is dropped.
    while (game::pollevent(&e)) {
        if (e.type == SDL_QUIT)
            key = "^q";
        else if (e.type == SDL_KEYDOWN && key.empty())
            key = keytoken(e.key.keysym.sym);
        else if (drawlist::event(e))
            display::drop_text_cache();  // their pixels are gone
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
