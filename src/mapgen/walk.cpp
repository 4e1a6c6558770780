/*
 * Flood-fills a floor from a start cell, counting the cells, furniture and monsters it can get to,
 * and from that decides whether the floor can be left. The seed checks build real floors in
 * boxmap's globals, so a guard object sets the generator's state aside first and puts it back on
 * return. The fill itself reads just its arguments and can run on a map from elsewhere.
 */
#include "mapgen/walk.h"
#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include "base/kinds.h"
#include "base/tiles.h"
#include "mapgen/boxmap.h"
#include "mapgen/rng.h"

namespace walk {

namespace {

bool on_map(const std::vector<std::string>& map, int x, int y) {
    // The row test must come first, since map[y] is indexed for that row's own length.
    return y >= 0 && y < static_cast<int>(map.size()) && x >= 0 && x < static_cast<int>(map[y].size());
}

}  // namespace

reached from(const std::vector<std::string>& map, const std::vector<mob>& monsters, int x, int y) {
    reached r;
    if (!on_map(map, x, y)) return r;
    // Per cell: 0 not yet met, 1 reached, 2 furniture already counted. Rows
    // may differ in length, so the grid is as wide as the widest.
    size_t width = 0;
    for (const std::string& row : map) width = std::max(width, row.size());
    std::vector<char> grid(width * map.size(), 0);
    // No bounds check here: callers pass on_map first. With width 40, cell (3, 2) is index 83.
    auto seen = [&](int cx, int cy) -> char& { return grid[cy * width + cx]; };
    std::vector<std::pair<int, int>> todo{{x, y}};
    seen(x, y) = 1;
    static const int STEPS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!todo.empty()) {
        std::pair<int, int> cell = todo.back();
        todo.pop_back();
        r.cells++;
        for (const auto& step : STEPS) {
            int nx = cell.first + step[0], ny = cell.second + step[1];
            if (!on_map(map, nx, ny) || seen(nx, ny)) continue;
            char c = map[ny][nx];
            if (tile_walkable(c)) {
                // Marked when queued, not when popped, so a cell enters the list once and is
                // counted once.
                seen(nx, ny) = 1;
                todo.push_back({nx, ny});
            } else if (tile_actionable(c)) {
                // Furniture is not queued, so the fill never passes through it; the mark stops a
                // second count from another side.
                seen(nx, ny) = 2;
                if (c == TILE_LADDER) r.ladder = 1;
                if (c == TILE_CHEST) r.chests++;
                if (c == TILE_BRAZIER_UNLIT) r.unlit++;
                if (c == TILE_BRAZIER_LIT) r.lit++;
            }
        }
    }
    for (const mob& m : monsters) {
        // Monsters do not block the fill; one counts if its own cell was walked, not if it stands
        // on furniture.
        if (!on_map(map, m.x, m.y) || seen(m.x, m.y) != 1) continue;
        r.monsters++;
        if (m.type == KIND_BOSS) r.boss = 1;
    }
    return r;
}

// The boss floor is built without a ladder, so reaching the boss counts instead.
int way_on(const reached& r) { return r.ladder || r.boss ? 1 : 0; }

reached floor_reach() {
    if (boxmap::gmobs.empty()) return reached();
    std::vector<mob> monsters;
    // Entry 0 is the start marker, used below as the fill's origin.
    for (size_t i = 1; i < boxmap::gmobs.size(); i++) {
        mob m;
        m.x = boxmap::gmobs[i].at("x");
        m.y = boxmap::gmobs[i].at("y");
        m.type = boxmap::gmobs[i].at("type");
        monsters.push_back(m);
    }
    return from(boxmap::gmap, monsters, boxmap::gmobs[0].at("x"), boxmap::gmobs[0].at("y"));
}

namespace {
// The game builds its floors from the same generator: whatever it held
// goes back once a floor has been walked.
struct kept_generator {
    // Moving out is enough because build_seeded refills all three containers.
    std::vector<std::string> map = std::move(boxmap::gmap);
    std::vector<boxmap::box> rooms = std::move(boxmap::roomlist);
    std::vector<std::map<std::string, int>> mobs = std::move(boxmap::gmobs);
    const long relaxed = boxmap::relaxed, hopeless = boxmap::hopeless;
    const unsigned int z = rng::m_z, w = rng::m_w;
    ~kept_generator() {
        boxmap::gmap = std::move(map);
        boxmap::roomlist = std::move(rooms);
        boxmap::gmobs = std::move(mobs);
        boxmap::relaxed = relaxed;
        boxmap::hopeless = hopeless;
        rng::m_z = z;
        rng::m_w = w;
    }
};
}  // namespace

int sealed_floor(int seed) {
    kept_generator kept;
    for (int floor = 1; floor <= FLOORS_MAX; floor++) {
        boxmap::build(seed, floor);
        const reached r = floor_reach();
        if (!way_on(r)) return floor;
        // Tested after way_on, which a reached boss already satisfies; the descent ends here with
        // no sealed floor.
        if (r.boss) return 0;
    }
    return FLOORS_MAX + 1;
}

int floor_passes(unsigned floor_seed, int floor) {
    kept_generator kept;
    // Takes the floor's own seed: 31 with floor 3 is the floor that build(10, 3) makes.
    boxmap::build_seeded(floor_seed, floor);
    return way_on(floor_reach());
}

}  // namespace walk
