/*
 * Sets up a game and carries it from floor to floor, working on globals that the action code also
 * reads and writes. A new game fills in the player, floor number and seeds first, because the
 * floor build reads them, and rests last. After a turn's blows the dead are cleared, which feeds
 * experience into the level check and can begin the fade to the win scene. Fog follows the
 * player's position, so it is reopened after a build or a move. Messages from here and from the
 * action code share one capped log.
 */
#include "rules/gamestate_internal.h"
#include <cmath>
#include <iostream>
#include <cstdlib>
#include <utility>
#include <vector>
#include "draw/display.h"
#include "mapgen/boxmap.h"
#include "mapgen/mobmaker.h"
#include "platform/page.h"
#include "rules/chance.h"
#include "rules/runfacts.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/winscene.h"

mob playermob;
int movecount = 0;
int dungeon_floor = 1;
int seed = 6000;
unsigned floor_seed = 0;
int log_colour = 0;
int log_colour_move = 0;

static const int COMBAT_LOG_MAX = 50;

int stringtoseed(std::string name) {
    std::string key;
    int result = boxmap::name_seed(name, &key);
    std::cout << "seed: " << key << "  " << result << std::endl;
    return result;
}

static bool has_cheat(const char* word) {
    for (const std::string& c : cheats)
        if (c == word) return true;
    return false;
}

void start_game() {
    runfacts::began();
    playermob.maxhp = 20;
    playermob.hp = playermob.maxhp;
    playermob.level = 1;
    playermob.xp = 0;
    playermob.atk = 1;
    playermob.def = 0;
    movecount = 0;
    dungeon_floor = 1;
    seed = stringtoseed(playermob.name);
    floor_seed = 0;
    combat_log.clear();
    // The last game's final flames and numbers must not show in this one.
    effects.clear();
    gtexts.clear();
    cards::clear_deck();
    // Applied on top of the plain figures: attack goes from 1 to 6 and defence from 0 to 5, so no
    // chest improves either until the player's level passes it.
    if (has_cheat("power5")) {
        std::cout << "enabling cheat: power5" << std::endl;
        playermob.maxhp = 40;
        playermob.hp = 40;
        playermob.atk += 5;
        playermob.def += 5;
    }
    if (has_cheat("level5")) {
        std::cout << "enabling cheat: level5" << std::endl;
        dungeon_floor = 5;
    }
    reset_level(1);
    player_rest();
    scene::add(scene::GAME);
    fadeblack::reset(-1, nullptr);
}

void reset_level(int flag) {
    // A rest rebuilds the same floor, so only the cells the player changed
    // need carrying over.
    std::vector<std::pair<int, int>> kept;
    if (flag == 0) {
        for (size_t y = 0; y < gmap.size(); y++)
            for (size_t x = 0; x < gmap[y].size(); x++)
                if (gmap[y][x] == TILE_CHEST_OPEN || gmap[y][x] == TILE_BRAZIER_LIT)
                    kept.push_back({static_cast<int>(x), static_cast<int>(y)});
    }

    if (floor_seed)
        boxmap::buildmap_seeded(floor_seed, dungeon_floor);
    else
        boxmap::buildmap(seed, dungeon_floor);
    gmap = boxmap::gmap;

    // Only a closed chest or an unlit brazier is switched; a kept cell that meets any other tile
    // leaves the map as built.
    for (const auto& cell : kept) {
        size_t x = cell.first, y = cell.second;
        if (y >= gmap.size() || x >= gmap[y].size()) continue;
        char& t = gmap[y][x];
        if (t == TILE_CHEST)
            t = TILE_CHEST_OPEN;
        else if (t == TILE_BRAZIER_UNLIT)
            t = TILE_BRAZIER_LIT;
    }

    // The start marker is looked for only at the front of the list. A rest erases it too, though
    // the player stays put, or it would be made into a monster below.
    if (!boxmap::gmobs.empty() && boxmap::gmobs.front()["type"] == KIND_START) {
        if (flag) {
            playermob.x = boxmap::gmobs.front()["x"];
            playermob.y = boxmap::gmobs.front()["y"];
        }
        boxmap::gmobs.erase(boxmap::gmobs.begin());
    }

    gmobs.clear();
    for (auto& desc : boxmap::gmobs) gmobs.push_back(mobmaker::make(desc));

    if (flag) {
        size_t w = gmap.empty() ? 0 : gmap[0].size();
        fogofwar.assign(gmap.size(), std::string(w, FOG_UNEXPLORED));
    }
    gtexts.clear();
    revealfog();
    display::centercam();
}

// Hit points are set, not topped up, so any excess from a chest's bean is lost here.
void player_rest() {
    chance::seed(runfacts::clock_seed());
    playermob.hp = playermob.maxhp;
    cards::reset_cards();
}

void cleardead() {
    bool bossdied = false;
    size_t i = 0;
    // The index stays put after an erase, since the next monster has moved into that slot.
    while (i < gmobs.size()) {
        if (gmobs[i].hp > 0) {
            i++;
            continue;
        }
        const mob dead = gmobs[i];
        ss(1) << dead.name << " died.";
        // A level 5 player gains from a level 3 monster but not from a level 2 one. The level is
        // read afresh for each death, so one gained in this pass counts for the next.
        if (dead.level >= playermob.level - 2) {
            playermob.xp += dead.xp;
            ss(0) << " +" << dead.xp << "xp";
        }
        combatlog(ss(0).str());
        level_up();
        if (dead.type == KIND_BOSS) bossdied = true;
        gmobs.erase(gmobs.begin() + i);
    }
    // Only after the pass, so every death of the turn is logged first.
    if (bossdied) fadeblack::reset(1, callback_gotowinscene);
}

// Doubles with each level: 20 at level 1, 40 at level 2, 80 at level 3.
int level_threshold(int level) { return static_cast<int>(std::pow(2.0, level - 1) * 20); }

// Raises one level at most per call and keeps the remainder: 25 experience at level 1 gives level
// 2 with 5 left.
int level_up() {
    int threshold = level_threshold(playermob.level);
    if (playermob.xp < threshold) return 0;
    playermob.level += 1;
    playermob.xp = playermob.xp % threshold;
    playermob.maxhp += 4;
    playermob.hp += 4;
    combatlog("LEVEL UP!");
    return 1;
}

// Rolls 0 to 5. An upgrade already level with the player falls through to the bean: at level 1
// with attack 1 and defence 0, a 1 gives a bean but a 2 gives mail.
int chest_item() {
    int r = chance::rand() % 6;
    if (r == 1 && playermob.atk < playermob.level) {
        playermob.atk += 1;
        ss(1) << "you got sword+" << playermob.atk;
        combatlog(ss(0).str());
        return 1;
    }
    if (r == 2 && playermob.def < playermob.level) {
        playermob.def += 1;
        ss(1) << "you got mail+" << playermob.def;
        combatlog(ss(0).str());
        return 1;
    }
    playermob.hp += 4;
    combatlog("you got a bean! +4 hp");
    return 0;
}

void callback_gotowinscene() {
    scene::clear(scene::GAME);
    winscene::reset();
    runfacts::won();
}

// Distance is counted in steps, so the light is a diamond: 2 across and 1 down is visible, 2 and 2
// is rim.
void revealfog() {
    if (fogofwar.empty()) return;
    const int h = static_cast<int>(fogofwar.size());
    const int w = static_cast<int>(fogofwar[0].size());
    for (int dy = -FOG_SPOTLIGHT_SIZE; dy <= FOG_SPOTLIGHT_SIZE; dy++) {
        for (int dx = -FOG_SPOTLIGHT_SIZE; dx <= FOG_SPOTLIGHT_SIZE; dx++) {
            int x = playermob.x + dx, y = playermob.y + dy;
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            if (x >= static_cast<int>(fogofwar[y].size())) continue;
            int d = std::abs(dx) + std::abs(dy);
            // The rim is written as remembered, which is what demotes the
            // cells a one-cell step leaves behind.
            if (d == FOG_SPOTLIGHT_SIZE)
                fogofwar[y][x] = FOG_REMEMBERED;
            else if (d < FOG_SPOTLIGHT_SIZE)
                fogofwar[y][x] = FOG_VISIBLE;
        }
    }
}

// Needs revealfog after it, as the player's own surroundings are dimmed too.
void reflowfog() {
    for (std::string& row : fogofwar)
        for (char& c : row)
            if (c == FOG_VISIBLE) c = FOG_REMEMBERED;
}

void combatlog(const std::string& text) {
    // Never reset, not even by a new game.
    if (movecount != log_colour_move) {
        // Lines logged at the same move count share a colour.
        log_colour = 1 - log_colour;
        log_colour_move = movecount;
    }
    combat_log.push_back({log_colour, text});
    page::log_line(text);
    if (combat_log.size() > static_cast<size_t>(COMBAT_LOG_MAX))
        combat_log.erase(combat_log.begin(), combat_log.end() - COMBAT_LOG_MAX);
}
