// What every generated floor must look like, checked on the generator's
// results; shared by cota-map's sweep, the generator tests and the benchmark.
#pragma once
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "base/kinds.h"
#include "mapgen/boxmap.h"
#include "base/tiles.h"

namespace floorcheck {

// Swallows everything written to it, in whole strings where it can.
class nullbuf : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int overflow(int c) override { return traits_type::not_eof(c); }
};

// Points std::cout at a stream buffer for as long as it lives.
class coutto {
public:
    explicit coutto(std::streambuf* buf) : old_(std::cout.rdbuf(buf)) {}
    ~coutto() { std::cout.rdbuf(old_); }
    coutto(const coutto&) = delete;
    coutto& operator=(const coutto&) = delete;

private:
    std::streambuf* old_;
};

inline bool is_boss_floor() {
    return boxmap::roomlist.empty() && boxmap::gmobs.size() == 2 &&
           boxmap::gmobs[1].count("type") && boxmap::gmobs[1].at("type") == KIND_BOSS;
}

namespace detail {

inline char tile(int x, int y) {
    if (y < 0 || y >= static_cast<int>(boxmap::gmap.size())) return TILE_VOID;
    const std::string& row = boxmap::gmap[y];
    return x < 0 || x >= static_cast<int>(row.size()) ? TILE_VOID : row[x];
}

inline bool beside_corridor(int x, int y) {
    return tile(x - 1, y) == TILE_CORRIDOR || tile(x + 1, y) == TILE_CORRIDOR ||
           tile(x, y - 1) == TILE_CORRIDOR || tile(x, y + 1) == TILE_CORRIDOR;
}

// What the rooms make of each cell: -1 outside every room, -2 on a room's
// edge, else the index of the room whose floor it is.
inline std::vector<int> room_grid() {
    const int W = boxmap::width, H = boxmap::height;
    std::vector<int> grid(static_cast<size_t>(W) * H, -1);
    for (size_t i = 0; i < boxmap::roomlist.size(); i++) {
        const boxmap::box& r = boxmap::roomlist[i];
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, H); y++)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, W); x++) {
                bool edge = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                grid[y * W + x] = edge ? -2 : static_cast<int>(i);
            }
    }
    return grid;
}

inline std::string at(const char* what, int x, int y) {
    std::ostringstream s;
    s << what << " at " << x << "," << y;
    return s.str();
}

inline std::string check_boss() {
    for (int y = 0; y < boxmap::height; y++)
        for (int x = 0; x < boxmap::width; x++) {
            char want = TILE_VOID;
            if (x < 10 && y < 10) want = (x == 0 || y == 0 || x == 9 || y == 9) ? TILE_WALL : TILE_FLOOR;
            if (tile(x, y) != want) return at("boss floor: wrong tile", x, y);
        }
    const std::map<std::string, int> start{{"type", KIND_START}, {"x", 2}, {"y", 2}};
    const std::map<std::string, int> boss{{"type", KIND_BOSS}, {"x", 7}, {"y", 7}};
    if (boxmap::gmobs[0] != start || boxmap::gmobs[1] != boss) return "boss floor: wrong creatures";
    return "";
}

// The six rooms: their sizes, on the map, one void cell apart at least.
inline std::string check_rooms() {
    const int W = boxmap::width, H = boxmap::height;
    const auto& rooms = boxmap::roomlist;
    if (rooms.size() != 6) return "not six rooms";
    for (size_t i = 0; i < rooms.size(); i++) {
        const boxmap::box& a = rooms[i];
        if (a.w < 5 || a.w > 11 || a.h < 5 || a.h > 11) return "room size out of range";
        if (a.x < 0 || a.y < 0 || a.x + a.w > W - 1 || a.y + a.h > H - 1) return "room off the map";
        for (size_t j = 0; j < i; j++) {
            const boxmap::box& b = rooms[j];
            bool gap_x = a.x - (b.x + b.w) >= 1 || b.x - (a.x + a.w) >= 1;
            bool gap_y = a.y - (b.y + b.h) >= 1 || b.y - (a.y + a.h) >= 1;
            if (!gap_x && !gap_y) return "rooms closer than one void cell";
        }
    }
    return "";
}

// Where the unlit brazier and the ladder stand.
struct furniture {
    int bx = 0, by = 0, lx = 0, ly = 0;
};

// Every tile where it may be, the furniture counted; *f where it stands.
inline std::string check_tiles(const std::vector<int>& grid, furniture* f) {
    const int W = boxmap::width, H = boxmap::height;
    int chests = 0, braziers = 0, ladders = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            char c = tile(x, y);
            if ((x == W - 1 || y == H - 1) && c != TILE_VOID) return at("last row or column not void", x, y);
            const int room = grid[y * W + x];
            if (c == TILE_CHEST || c == TILE_BRAZIER_UNLIT || c == TILE_LADDER) {
                if (room < 0) return at("furniture off room floor", x, y);
                if (beside_corridor(x, y)) return at("furniture beside corridor", x, y);
                if (c == TILE_CHEST) chests++;
                if (c == TILE_BRAZIER_UNLIT) braziers++, f->bx = x, f->by = y;
                if (c == TILE_LADDER) ladders++, f->lx = x, f->ly = y;
            } else if (room >= 0) {
                if (c != TILE_FLOOR) return at("room floor holds a wrong tile", x, y);
            } else if (room == -2) {
                if (c != TILE_WALL && c != TILE_CORRIDOR) return at("room wall holds a wrong tile", x, y);
            } else if (c != TILE_VOID && c != TILE_CORRIDOR) {
                return at("wrong tile outside the rooms", x, y);
            }
        }
    if (chests < 2 || chests > 5) return "chest count out of range";
    if (braziers != 1 || ladders != 1) return "not one brazier and one ladder";
    return "";
}

// The start, then the monsters, placed by the generator's spawn rule.
inline std::string check_creatures(int floor, const std::vector<int>& grid, const furniture& f) {
    const int W = boxmap::width;
    const auto& mobs = boxmap::gmobs;
    if (mobs.size() < 1 + boxmap::MOBS_MIN || mobs.size() > 1 + boxmap::MOBS_MAX) return "creature count out of range";
    std::set<std::pair<int, int>> cells;
    int sx = 0, sy = 0;
    for (size_t i = 0; i < mobs.size(); i++) {
        const auto& m = mobs[i];
        if (m.size() != 3 || !m.count("x") || !m.count("y") || !m.count("type")) return "bad description";
        int x = m.at("x"), y = m.at("y"), type = m.at("type");
        if (!cells.insert({x, y}).second) return at("two creatures on one cell", x, y);
        if (tile(x, y) != TILE_FLOOR || grid[y * W + x] < 0) return at("creature off free room floor", x, y);
        if (beside_corridor(x, y)) return at("creature beside corridor", x, y);
        if (i == 0) {
            if (type != KIND_START) return "first description is not the start";
            if (boxmap::getdist(x, y, f.lx, f.ly) < boxmap::START_LADDER_DIST) return "start too close to the ladder";
            sx = x, sy = y;
            continue;
        }
        // The kind of a draw of 0, and of 2; the distances kept.
        int lo = boxmap::spawn_kind(floor, 0), hi = boxmap::spawn_kind(floor, 2);
        if (type < lo || type > hi) return at("monster kind not allowed on this floor", x, y);
        if (boxmap::getdist(x, y, sx, sy) < boxmap::MOB_KEEP_DIST) return at("monster too close to the start", x, y);
        if (boxmap::getdist(x, y, f.bx, f.by) < boxmap::MOB_KEEP_DIST) return at("monster too close to the brazier", x, y);
    }
    return "";
}

}  // namespace detail

// The first broken rule of the floor just built for `floor`, or "" when it is
// sound. Floors 1..4 must be normal floors.
inline std::string check_floor(int floor) {
    using namespace detail;
    if (static_cast<int>(boxmap::gmap.size()) != boxmap::height) return "wrong number of rows";
    for (const std::string& row : boxmap::gmap)
        if (static_cast<int>(row.size()) != boxmap::width) return "row of wrong length";
    if (boxmap::gmobs.empty()) return "no creatures";
    if (is_boss_floor()) return floor >= 5 ? check_boss() : "boss floor above floor 5";
    std::string fault = check_rooms();
    if (!fault.empty()) return fault;
    const std::vector<int> grid = room_grid();
    furniture f;
    fault = check_tiles(grid, &f);
    if (!fault.empty()) return fault;
    return check_creatures(floor, grid, f);
}

}  // namespace floorcheck
