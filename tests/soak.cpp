// Soak test: plays many games through the main loop's passes with random key
// tokens and now and then a command key (F1, Tab, F2, Escape in the games
// that ask before quitting), pressed or held, and, half of the time, a
// path-finding player heading for the ladder, so that floors change; the
// game's invariants are checked after every pass. Every random choice, the game's own random sequence included, comes from
// --seed, so a reported failure replays exactly with the same arguments.
//
//   soak [--tokens N] [--seed S] [--draw-every K]
// SOAK_TRACE=1 in the environment prints where the run stands every 5000 tokens.
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "input/controls.h"
#include "input/keymap.h"
#include "rules/gamestate.h"
#include "loop.h"
#include "mapgen/boxmap.h"
#include "playdriver.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "rules/world.h"
#include "shell/settings.h"
#include "rules/chance.h"

namespace {

const char* const TOKENS[] = {"^l", "^r", "^u", "^d", "z", "s", "x", "^ret", "^bs", "", "a", "7"};

std::string failure;

void check(bool ok, const std::string& what) {
    if (!ok && failure.empty()) failure = what;
}

void check_invariants(bool new_floor, int start_x, int start_y) {
    check(!scene::scenestack.empty(), "the scene stack is empty");
    for (int s : scene::scenestack) check(scenetable::find(s) != nullptr, "unknown scene on the stack");
    // One screen, at the bottom, with only its overlays above it.
    long screens = std::count_if(scene::scenestack.begin(), scene::scenestack.end(), scenetable::screen);
    check(screens == 1 && !scene::scenestack.empty() && scenetable::screen(scene::scenestack.front()),
          "the stack is not one screen under its overlays");
    // Only the quit question may come over another overlay.
    for (size_t i = 1; i < scene::scenestack.size(); i++)
        check(!scenetable::overlay(scene::scenestack[i - 1]) || scene::scenestack[i] == scene::QUITASK,
              "an overlay over an overlay");
    const std::vector<int>& pile = cards::playdeck;
    std::vector<int> want(pile.begin(), pile.begin() + std::min<size_t>(3, pile.size()));
    check(cards::hand == want, "the hand is not the top of the draw pile");
    check(cards::cursorpos >= 0 && cards::cursorpos <= 2, "cursor out of 0..2");
    check(cards::deck.size() <= 10, "more than 10 cards in the deck");
    check(combat_log.size() <= 50, "more than 50 log lines");
    if (!gmap.empty()) {
        check(gmap.size() == 40 && fogofwar.size() == 40, "map is not 40 rows");
        for (size_t y = 0; y < gmap.size() && y < fogofwar.size(); y++) {
            check(gmap[y].size() == 40 && fogofwar[y].size() == 40, "map row is not 40 cells");
            for (char c : gmap[y]) check(std::strchr(" #.,/%CcijC", c) != nullptr, "unknown tile");
            for (char f : fogofwar[y]) check(f >= FOG_VISIBLE && f <= FOG_UNEXPLORED, "unknown fog value");
        }
    }
    std::set<std::pair<int, int>> cells;
    for (const mob& m : gmobs) check(cells.insert({m.x, m.y}).second, "two monsters on one cell");
    if (new_floor) check(playermob.x == start_x && playermob.y == start_y, "player not on the floor's start cell");
}

std::string random_name(std::mt19937& gen) {
    const char* chars = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    int len = 1 + static_cast<int>(gen() % 8);
    for (int i = 0; i < len; i++) name += chars[gen() % 36];
    return name;
}

// The start cell of the current floor, rebuilt from the generator.
void start_cell(int* x, int* y) {
    boxmap::buildmap(seed, dungeon_floor);
    *x = boxmap::gmobs.empty() ? -1 : boxmap::gmobs[0]["x"];
    *y = boxmap::gmobs.empty() ? -1 : boxmap::gmobs[0]["y"];
}

// A command key, pressed or (a third of the time) held: F1, Tab, F2, and
// Escape when the game asks before quitting.
userinput command_key(std::mt19937& gen) {
    userinput in;
    int pick = static_cast<int>(gen() % (settings::confirm_quit ? 4 : 3));
    if (pick == 0) in.command = keymap::HELP;
    if (pick == 1) in.command = keymap::HISTORY;
    if (pick == 2) in.token = "^f2";
    if (pick == 3) in.token = "^q";
    if (gen() % 3 == 0) {
        in.command = keymap::NONE;  // a held key's repeat brings no command
        in.repeated = !in.token.empty();
    } else {
        in.pressed = 1;
    }
    return in;
}

// Start again from the title, as after quitting and starting the game anew.
void restart() {
    scene::reset();
    controls::reset();
    titlemenu::reset();
}

// Tokens after which a game is ended on purpose.
const long GAME_BUDGET = 3000;

}  // namespace

int main(int argc, char** argv) {
    long tokens = 200000, draw_every = 1;
    unsigned seed_arg = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--tokens")) tokens = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed_arg = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--draw-every")) draw_every = std::max(1L, std::atol(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: soak [--tokens N] [--seed S] [--draw-every K]\n");
            return 2;
        }
    }
    floorcheck::nullbuf sink;  // the seed lines and floor pictures are noise here
    floorcheck::coutto quiet(&sink);
    driver_open();
    std::mt19937 gen(seed_arg);
    restart();
    std::string name;
    long games = 0, floors = 0, deaths = 0, wins = 0;
    int last_floor = -1;
    long last_games = -1;
    long game_start = 0, abandoned = 0, quits = 0, commands = 0;
    for (long t = 0; t < tokens && failure.empty(); t++) {
        std::string key;
        userinput in;
        int top = scene::current();
        if (gen() % 25 == 0) {
            in = command_key(gen);
            commands++;
        } else if (top == scene::TITLE) {
            if (name.empty()) {
                cheats = {"cota"};
                if (gen() % 3 == 0) cheats.push_back("power5");
                if (gen() % 3 == 0) cheats.push_back("level5");
                settings::confirm_quit = gen() % 2;
                name = random_name(gen);
            }
            if (playermob.name != name && !name.compare(0, playermob.name.size(), playermob.name))
                key = std::string(1, name[playermob.name.size()]);
            else if (playermob.name != name)
                key = "^bs";
            else
                key = "^ret";
        } else if (top == scene::GAME && t - game_start > GAME_BUDGET) {
            // A long game (an unreachable ladder, say) ends the way a player
            // can end it: by standing next to a monster until it kills them,
            // or, with none in reach, by quitting and starting the game again.
            key = step_to_a_monster();
            if (key.empty()) {
                restart();
                abandoned++;
                continue;
            }
        } else if (top == scene::GAME && gen() % 2 == 0) {
            int lx, ly;
            if (find_goal(&lx, &ly)) key = step_toward(lx, ly);
        } else {
            key = TOKENS[gen() % (sizeof TOKENS / sizeof *TOKENS)];
        }
        if (in.token.empty() && in.command == keymap::NONE) {
            in = userinput(key);
            in.pressed = !key.empty();
        }
        key = in.token;
        if (top == scene::TITLE && key == "^ret") {
            name.clear();
            games++;
            game_start = t;
        }
        chance::seed(static_cast<unsigned>(gen()));
        int before = scene::current();
        if (frame_with(in, t % draw_every == 0)) {
            // Escape over the question, or its yes: the game is left.
            restart();
            name.clear();
            quits++;
        }
        int after = scene::current();
        if (std::getenv("SOAK_TRACE") && t % 5000 == 0)
            std::fprintf(stderr, "t=%ld top=%d stack=%zu floor=%d hp=%d games=%ld\n", t, after,
                         scene::scenestack.size(), dungeon_floor, playermob.hp, games);
        if (before == scene::GAME && after == scene::FADEBLACK && playermob.hp <= 0) deaths++;
        if (after == scene::WINSCENE && before != scene::WINSCENE) wins++;
        // A floor has just been built when the game scene shows a floor or
        // a game it did not show before; the player cannot have moved yet.
        bool new_floor = !scene::scenestack.empty() && scene::scenestack[0] == scene::GAME &&
                         (dungeon_floor != last_floor || games != last_games);
        if (new_floor) {
            last_floor = dungeon_floor;
            last_games = games;
            floors++;
        }
        int sx = 0, sy = 0;
        if (new_floor) start_cell(&sx, &sy);
        check_invariants(new_floor, sx, sy);
        if (!failure.empty()) {
            std::string stack;
            for (int sc : scene::scenestack) stack += " " + std::to_string(sc);
            std::fprintf(stderr, "soak failure at token %ld (seed %u, name '%s', key '%s'): %s (scenes:%s)\n", t,
                         seed_arg, playermob.name.c_str(), key.c_str(), failure.c_str(), stack.c_str());
            return 1;
        }
    }
    driver_close();
    std::printf("soak: %ld tokens, %ld games, %ld floors, %ld deaths, %ld victories, %ld restarts, "
                "%ld command keys, %ld quits: 1 passed, 0 failed\n", tokens, games, floors, deaths, wins, abandoned,
                commands, quits);
    return 0;
}
