#include "support.h"
#include "rules/cards.h"
#include "rules/directions.h"
#include "draw/display_internal.h"
#include "draw/drawlist.h"
#include "shell/game.h"
#include "rules/gamestate_internal.h"
#include "mapgen/boxmap.h"
#include "mapgen/rng.h"
#include "rules/runfacts.h"
#include "runs/runtrack.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/castmenu.h"
#include "scenes/fade_internal.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "rules/world.h"
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

static std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Every test program draws off screen, whether ctest or a person starts it.
static const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Never the player's own settings or records.
    setenv("XDG_CONFIG_HOME", "/nonexistent/cota-tests/config", 1);
    setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
    return true;
}();

std::string data_dir() { return env_or("COTA_DATA_DIR", COTA_DEFAULT_DATA_DIR); }
std::string source_dir() { return env_or("COTA_SOURCE_DIR", COTA_DEFAULT_SOURCE_DIR); }
std::string bin_dir() { return env_or("COTA_BIN_DIR", COTA_DEFAULT_BIN_DIR); }

std::string run_command(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

void reset_game_state() {
    gmap.clear();
    fogofwar.clear();
    gmobs.clear();
    effects.clear();
    gtexts.clear();
    combat_log.clear();
    cheats.clear();
    playermob = mob();
    movecount = 0;
    dungeon_floor = 1;
    seed = 6000;
    log_colour = 0;
    log_colour_move = 0;

    scene::scenestack.clear();
    cards::deck.clear();
    cards::playdeck.clear();
    cards::hand.clear();
    cards::cursorpos = 0;
    cardpicker::card_1 = CARD_SPADE;
    cardpicker::card_2 = CARD_CLUB;
    cardpicker::pos = 0;
    cardpicker::colormod = 0;
    cardpicker::dir = 1;
    castmenu::dir = DIR_RIGHT;
    castmenu::callback = nullptr;
    fadeblack::fadeval = 0;
    fadeblack::mdir = 1;
    fadeblack::speed = 8;
    fadeblack::callback = nullptr;
    fadewhite::fadeval = 0;
    fadewhite::mdir = 1;
    fadewhite::speed = 4;

    display::camera = {0, 0, 10, 10};
    display::animstate = 0;
    display::animtt = 0;
    display::showmenu = 1;
    drawlist::forget();
    game::width = 320;
    game::height = 240;

    boxmap::width = 40;
    boxmap::height = 40;
    boxmap::gmap.clear();
    boxmap::roomlist.clear();
    boxmap::gmobs.clear();
    boxmap::relaxed = 0;
    boxmap::hopeless = 0;
    rng::m_z = 100;
    rng::m_w = 200;

    runtrack::reset();
    runtrack::enabled = 0;
    runfacts::reset();
}

std::vector<std::string> walled_room(int w, int h) {
    std::vector<std::string> rows(h, std::string(w, TILE_FLOOR));
    for (int x = 0; x < w; x++) rows[0][x] = rows[h - 1][x] = TILE_WALL;
    for (int y = 0; y < h; y++) rows[y][0] = rows[y][w - 1] = TILE_WALL;
    return rows;
}

void set_map(const std::vector<std::string>& rows, char fog) {
    gmap = rows;
    fogofwar.assign(rows.size(), std::string(rows.empty() ? 0 : rows[0].size(), fog));
}
