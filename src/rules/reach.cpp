/*
 * Flood-fills the map from one cell, counting furniture that borders the walk, then counts the
 * monsters standing on reached cells. The verdicts, a way on or a dead end, are read from that
 * tally and, for a dead end, from the deck as well. now() and dead_end() feed in the live game;
 * the others work only on what they are given.
 */
#include "rules/reach.h"
#include <algorithm>
#include <cstddef>
#include "base/cards.h"
#include "rules/gamestate.h"
#include "base/kinds.h"
#include "base/tiles.h"
#include "rules/deck.h"

namespace reach {

namespace {

// The row test comes first because map[y] is only valid after it, and x is held against that row's
// own length.
bool on_map(const std::vector<std::string>& map, int x, int y) {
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
                seen(nx, ny) = 1;
                todo.push_back({nx, ny});
            } else if (tile_actionable(c)) {
                // The 2 keeps a chest between two reached cells from counting twice, and also
                // fails the == 1 test for monsters below.
                seen(nx, ny) = 2;
                if (c == TILE_LADDER) r.ladder = 1;
                if (c == TILE_CHEST) r.chests++;
                if (c == TILE_BRAZIER_UNLIT) r.unlit++;
                if (c == TILE_BRAZIER_LIT) r.lit++;
            }
        }
    }
    // Runs after the fill because it needs the finished grid.
    for (const mob& m : monsters) {
        if (!on_map(map, m.x, m.y) || seen(m.x, m.y) != 1) continue;
        r.monsters++;
        if (m.type == KIND_BOSS) r.boss = 1;
    }
    return r;
}

reached now() { return from(gmap, gmobs, playermob.x, playermob.y); }

int way_on(const reached& r) { return r.ladder || r.boss ? 1 : 0; }

int dead_end_of(const reached& r, const std::vector<int>& deck) {
    // A lit brazier does not prevent a dead end.
    if (way_on(r) || r.chests > 0 || r.unlit > 0) return 0;
    return std::find(deck.begin(), deck.end(), CARD_SPADE) == deck.end() ? 1 : 0;
}

int dead_end() {
    // Without a map from() returns all zeros, which would pass for a dead end.
    if (gmap.empty()) return 0;
    return dead_end_of(now(), cards::deck);
}

}  // namespace reach
