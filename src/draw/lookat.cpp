/*
 * Names a map cell by what stands on it, and places the band for that name. label checks the
 * bounds, then the fog, then looks for a monster, the player and last the tile, so whoever stands
 * on a cell hides its ground.
 */
#include "draw/lookat.h"

#include "draw/display.h"
#include "shell/drawlist.h"
#include "draw/text.h"
#include "platform/page.h"
#include "rules/gamestate.h"
#include "rules/world.h"
#include "shell/game.h"

namespace lookat {

namespace {

std::string figures(const std::string& who, const mob& m) {
    return who + ", level " + std::to_string(m.level) + ", " + std::to_string(m.hp) +
           (m.hp == 1 ? " hit point" : " hit points");
}

const char* ground(char tile) {
    switch (tile) {
        case TILE_WALL: return "wall";
        case TILE_FLOOR: return "floor";
        case TILE_CORRIDOR: return "corridor";
        case TILE_DOOR: return "door";
        case TILE_LADDER: return "ladder down";
        case TILE_CHEST: return "closed chest";
        case TILE_CHEST_OPEN: return "opened chest";
        case TILE_BRAZIER_UNLIT: return "unlit brazier";
        case TILE_BRAZIER_LIT: return "lit brazier";
        default: return "";
    }
}

}  // namespace

std::string label(int x, int y) {
    if (y < 0 || y >= static_cast<int>(gmap.size()) || y >= static_cast<int>(fogofwar.size())) return "";
    // The row must be checked first, as this line indexes both grids with y. Each grid's own row
    // length is tested.
    if (x < 0 || x >= static_cast<int>(gmap[y].size()) || x >= static_cast<int>(fogofwar[y].size())) return "";
    char fog = fogofwar[y][x];
    if (fog == FOG_UNEXPLORED) return "";
    // Monsters are named only in cells now in sight, so a remembered cell does not give away one
    // standing there.
    if (fog == FOG_VISIBLE) {
        for (const mob& m : gmobs)
            if (m.x == x && m.y == y) return figures(m.name, m);
    }
    // The player is drawn wherever the fog stands.
    if (playermob.x == x && playermob.y == y) return figures("you", playermob);
    return ground(gmap[y][x]);
}

SDL_Rect band() {
    // With log_lift 0 on a screen 240 high this gives y 180; a larger log_lift raises the band
    // along with the log.
    return {0, game::height - 10 - display::log_lift - game::GLYPH * display::COMBAT_LOG_LENGTH - 2, game::width,
            game::GLYPH + 2};
}

}  // namespace lookat
