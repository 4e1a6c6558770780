// A small walled room with the player in the middle, the spell menu open over
// the game scene, and a fresh deck. Shared by the card tests.
#pragma once
#include <string>
#include <vector>

#include "draw/display.h"
#include "rules/gamestate.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "rules/deck_internal.h"
#include "scenes/spellmenu_internal.h"
#include "support.h"
#include "rules/world.h"

constexpr int ROOM = 13;  // 11 x 11 floor cells inside the walls
constexpr int MID = ROOM / 2;

inline void card_room(int px = MID, int py = MID) {
    reset_game_state();
    set_map(walled_room(ROOM, ROOM), FOG_UNEXPLORED);
    playermob.name = "bob";
    playermob.x = px;
    playermob.y = py;
    playermob.hp = playermob.maxhp = 20;
    display::camera = {0, 0, 27, 20};
    scene::scenestack = {scene::GAME, scene::SPELLMENU};
}

// Deck = pile = the given cards, as right after a rest.
inline void rest_with(const std::vector<int>& given) {
    cards::deck = given;
    cards::reset_cards();
}

inline std::string last_log() { return combat_log.empty() ? "" : combat_log.back().second; }
