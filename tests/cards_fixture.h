// A small walled room with the player in the middle, the spell menu open over
// the game scene, and a fresh deck. Shared by the card tests.
#pragma once
#include <string>
#include <vector>

#include "display.h"
#include "gamestate.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "scenes/spellmenu_internal.h"
#include "support.h"
#include "world.h"

constexpr int ROOM = 13;  // 11 x 11 floor cells inside the walls
constexpr int MID = ROOM / 2;

inline void open_room(int px = MID, int py = MID) {
    gmap.assign(ROOM, std::string(ROOM, TILE_FLOOR));
    for (int i = 0; i < ROOM; i++) {
        gmap[0][i] = gmap[ROOM - 1][i] = TILE_WALL;
        gmap[i][0] = gmap[i][ROOM - 1] = TILE_WALL;
    }
    std::vector<std::string> room = gmap;
    clear_world();
    gmap = room;
    fogofwar.assign(ROOM, std::string(ROOM, FOG_UNEXPLORED));
    playermob.name = "bob";
    playermob.x = px;
    playermob.y = py;
    playermob.hp = playermob.maxhp = 20;
    display::camera = {0, 0, 27, 20};
    scene::scenestack = {scene::GAME, scene::SPELLMENU};
    castmenu::callback = nullptr;
    spellmenu::cursorpos = 0;
}

// Deck = pile = the given cards, as right after a rest.
inline void rest_with(const std::vector<int>& cards) {
    spellmenu::deck = cards;
    spellmenu::reset_cards();
}

inline std::string last_log() { return combat_log.empty() ? "" : combat_log.back().second; }
