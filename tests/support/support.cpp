/*
 * Fixes the environment in a static initialiser, before main, so that SDL and the commands
 * run_command starts see the same values. Directories come from environment variables looked up at
 * each call, with compiled-in defaults. Rows from walled_room can go to set_map, which replaces
 * the global maps.
 */
#include "support.h"

#include <fstream>
#include <sstream>
#include "restart.h"
#include "rules/world.h"
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

static std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to "" still wins over the fallback.
    return v ? v : fallback;
}

// Every test program draws off screen, whether ctest or a person starts it.
static const bool headless = [] {
    // The last argument 0 keeps a value the caller has already set.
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

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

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
    // A command ended by a signal has no exit code and gives -1.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

void reset_game_state() { restart::fresh(); }

std::vector<std::string> walled_room(int w, int h) {
    // Needs w and h of at least 1; 3 by 3 leaves one floor cell.
    std::vector<std::string> rows(h, std::string(w, TILE_FLOOR));
    for (int x = 0; x < w; x++) rows[0][x] = rows[h - 1][x] = TILE_WALL;
    for (int y = 0; y < h; y++) rows[y][0] = rows[y][w - 1] = TILE_WALL;
    return rows;
}

void set_map(const std::vector<std::string>& rows, char fog) {
    gmap = rows;
    // The first row's width serves every fog row.
    fogofwar.assign(rows.size(), std::string(rows.empty() ? 0 : rows[0].size(), fog));
}
