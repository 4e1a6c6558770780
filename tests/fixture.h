// A small hand-built world for the rule tests.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "rules/action_internal.h"
#include "rules/gamestate_internal.h"
#include "scenes/fade_internal.h"
#include "scenes/scenes.h"
#include "rules/deck_internal.h"
#include "scenes/spellmenu_internal.h"
#include "support.h"
#include "rules/world.h"

inline void place_player(int x, int y) {
    playermob.x = x;
    playermob.y = y;
}

// A monster with the given figures; the defaults are those of a cakey.
inline mob monster(int x, int y, int hp = 4, int atk = 1, int def = 0, int level = 1, int xp = 3,
                   const std::string& name = "cakey", int type = KIND_CAKEY) {
    mob m;
    m.x = x;
    m.y = y;
    m.type = type;
    m.hp = m.maxhp = hp;
    m.atk = atk;
    m.def = def;
    m.level = level;
    m.xp = xp;
    m.name = name;
    return m;
}

inline mob boss(int x, int y) { return monster(x, y, 30, 3, 3, 5, 100, "gking", KIND_GKING); }

inline int count_fog(char value) {
    int n = 0;
    for (const std::string& row : fogofwar)
        for (char c : row) n += (c == value);
    return n;
}

inline std::vector<std::string> log_texts() {
    std::vector<std::string> out;
    for (const logentry& e : combat_log) out.push_back(e.second);
    return out;
}

inline int count_scene(int type) {
    int n = 0;
    for (int s : scene::scenestack) n += (s == type);
    return n;
}

// A fresh program with the player "bob" at the start of a game, the scene
// stack holding the game scene.
class World : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        scene::scenestack = {scene::GAME};
        cheats = {"cota"};
        playermob.name = "bob";
        playermob.maxhp = playermob.hp = 20;
        playermob.xp = 0;
        seed = 600;
        cards::clear_deck();
    }
};
