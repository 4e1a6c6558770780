// Frame and start-up costs: one frame of the game scene with its status
// panel drawn by the software renderer at 320x240, and start-up from nothing
// to the first presented frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "loop.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "shell/texture.h"
#include "rules/world.h"
#include "shell/xmlapp_internal.h"

namespace {

// The images beside the build's app.xml, found as the game finds them.
std::string data_dir() { return xmlapp::get_base_path(); }

void BM_GameFrame(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGBA8888);
    game::ren = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(game::ren, SDL_BLENDMODE_BLEND);
    display::sprites = IMG_LoadTexture(game::ren, (data_dir() + "sprites.png").c_str());
    texture::Texture font;
    font.tex = IMG_LoadTexture(game::ren, (data_dir() + "font.png").c_str());
    game::qbfont = &font;
    display::camera.w = 27;
    display::camera.h = 20;
    // A game in progress: a full hand and a draw pile, a full log, the fog
    // opened along a walk.
    playermob.name = "bench";
    cheats = {"cota"};
    scene::scenestack.clear();
    start_game();
    for (int card : {0, 2, 3, 1, 2}) cards::give_card(card);
    for (int i = 0; i < 50; i++) combatlog("bench hits cakey: -1");
    scene::scenestack = {scene::GAME};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(game::ren, 0, 0, 0, 255);
        SDL_RenderClear(game::ren);
        display::draw_gamescene(display::NO_AIM);
        display::draw_spellmenu(0);
        SDL_RenderPresent(game::ren);
    }
    SDL_DestroyTexture(font.tex);
    SDL_DestroyTexture(display::sprites);
    SDL_DestroyRenderer(game::ren);
    SDL_FreeSurface(surface);
    game::ren = nullptr;
    game::qbfont = nullptr;
    display::sprites = nullptr;
    SDL_Quit();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// What the program does from its first line to the first presented title
// frame, with SDL's dummy video driver: app.xml, SDL, window, renderer,
// the three images, the font, one drawn frame; then shutdown.
void BM_StartupToFirstFrame(benchmark::State& state) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        if (game::init() != 0) {
            state.SkipWithError("start-up failed");
            break;
        }
        display::sprites = texture::get("images")->tex;
        display::crownsprite = texture::get("crown")->tex;
        scene::scenestack.clear();
        titlemenu::reset();
        SDL_SetRenderDrawColor(game::ren, 0, 0, 0, 255);
        SDL_RenderClear(game::ren);
        draw_scenes();
        SDL_RenderPresent(game::ren);
        game::quit();
        game::ren = nullptr;
        game::win = nullptr;
        game::qbfont = nullptr;
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
