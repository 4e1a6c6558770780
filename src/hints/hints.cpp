/*
 * Chooses which hint the band shows and remembers the ones already shown. load marks hints as seen
 * from the kept file; notice then takes the first unseen hint whose condition holds in the player,
 * map, fog and monster globals, marks it and appends its id to that file. current reads the choice
 * back as text. load has to run before notice, or nothing is written and old hints come again.
 */
#include "hints/hints.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "rules/deck.h"
#include "rules/gamestate.h"
#include "base/tiles.h"
#include "rules/world.h"
#include "shell/keptfile.h"

namespace hints {

// Each short enough for the band's one line and a line of the help.
const hint TABLE[HINT_COUNT] = {
    {"card", "a card: s opens spells, z plays it"},
    {"monster", "a monster: walk into it to fight it"},
    {"chest", "a chest: walk into it to open it"},
    {"brazier", "a brazier: light it for a new card"},
    {"lit-brazier", "rest: heal, but the monsters return"},
    {"ladder", "a ladder: walk into it to go down"},
    {"low-health", "low on hit points: a heart, or rest"},
    {"level", "a new level: 4 more hit points"},
};

// Null until installed; keep then skips making the folder and just tries the file.
int (*make_folder)(const std::string& path) = nullptr;

namespace {

bool seen[HINT_COUNT] = {};
std::string kept_in;
int showing = -1;    // the hint in the band, -1 none
int shown_at = 0;    // the move it came at
int shown_floor = 0;

// A tile of that kind within the spotlight, in sight.
bool in_sight(char tile) {
    for (int dy = -FOG_SPOTLIGHT_SIZE; dy <= FOG_SPOTLIGHT_SIZE; dy++)
        for (int dx = -FOG_SPOTLIGHT_SIZE; dx <= FOG_SPOTLIGHT_SIZE; dx++) {
            int x = playermob.x + dx, y = playermob.y + dy;
            // Map and fog are bounded separately, row by row, since either may be smaller or still
            // empty. The y test must come first because the x test indexes the row.
            if (y < 0 || y >= static_cast<int>(gmap.size()) || y >= static_cast<int>(fogofwar.size())) continue;
            if (x < 0 || x >= static_cast<int>(gmap[y].size()) || x >= static_cast<int>(fogofwar[y].size()))
                continue;
            if (fogofwar[y][x] == FOG_VISIBLE && gmap[y][x] == tile) return true;
        }
    return false;
}

bool due(int h) {
    switch (h) {
        case CARD: return !cards::hand.empty();
        case MONSTER:
            for (const mob& m : gmobs)
                if (m.y >= 0 && m.y < static_cast<int>(fogofwar.size()) && m.x >= 0 &&
                    m.x < static_cast<int>(fogofwar[m.y].size()) && fogofwar[m.y][m.x] == FOG_VISIBLE)
                    return true;
            return false;
        case CHEST: return in_sight(TILE_CHEST);
        case BRAZIER_UNLIT: return in_sight(TILE_BRAZIER_UNLIT);
        case BRAZIER_LIT: return in_sight(TILE_BRAZIER_LIT);
        case LADDER: return in_sight(TILE_LADDER);
        // At or below a third, multiplied out so that no division rounds: with maxhp 20, 6 is due
        // (18) and 7 is not (21). A dead player gets no hint.
        case LOW_HEALTH: return playermob.hp > 0 && playermob.hp * 3 <= playermob.maxhp;
        case LEVEL: return playermob.level > 1;
        default: return false;
    }
}

void keep(int h) {
    if (kept_in.empty()) return;
    size_t slash = kept_in.rfind('/');
    // "data/hints.txt" asks for "data"; a bare file name or one directly under the root has no
    // folder to make.
    if (make_folder && slash != std::string::npos && slash > 0) make_folder(kept_in.substr(0, slash));
    // One short line a hint, appended: a hint that could not be kept is
    // only shown again.
    std::ofstream out(kept_in, std::ios::app);
    out << TABLE[h].id << "\n";
}

}  // namespace

// The path is stored before the file is opened, so a first run without a file can still create it.
// Flags are only ever set here, never cleared.
void load(const std::string& path) {
    kept_in = path;
    if (path.empty()) return;
    int fd;
    std::string why;
    if (keptfile::open_read(path, FILE_LIMIT, &fd, &why) != 0) return;
    // Its buffer is too large for the browser's stack.
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    std::string line;
    while (keptfile::next(*in, &line) > 0)
        for (int h = 0; h < HINT_COUNT; h++)
            if (line == TABLE[h].id) seen[h] = true;
    close(fd);
}

void notice() {
    // A hint from move 10 holds through move 12 and gives way at 13. A new floor, or a move count
    // that fell below shown_at, releases it at once.
    if (showing >= 0 && movecount < shown_at + SHOWN_MOVES && movecount >= shown_at && dungeon_floor == shown_floor)
        return;
    showing = -1;
    for (int h = 0; h < HINT_COUNT; h++) {
        // The enum order is the priority: when several are due, the lowest goes first and the
        // others wait for later calls.
        if (seen[h] || !due(h)) continue;
        seen[h] = true;
        showing = h;
        shown_at = movecount;
        shown_floor = dungeon_floor;
        keep(h);
        return;
    }
}

std::string current() { return showing >= 0 ? TABLE[showing].text : ""; }

int shown(HINT h) { return seen[h]; }

// Clearing the path also stops writing until the next load; make_folder stays installed.
void fresh() {
    for (bool& s : seen) s = false;
    kept_in.clear();
    showing = -1;
    shown_at = shown_floor = 0;
}

}  // namespace hints
