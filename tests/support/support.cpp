#include "support.h"
#include "gamestate.h"
#include "scenes/scenes.h"
#include "world.h"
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

void clear_world() {
    gmap.clear();
    fogofwar.clear();
    gmobs.clear();
    effects.clear();
    gtexts.clear();
    combat_log.clear();
    playermob = mob();
    movecount = 0;
    dungeon_floor = 1;
    scene::scenestack = {scene::GAME};
}
