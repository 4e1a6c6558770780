#include "mapgen/boxmap_internal.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include "base/directions.h"
#include "base/kinds.h"
#include "mapgen/rng.h"
#include "base/tiles.h"

// A corridor kind other than h or v is a programming error: stop the
// generator in every build.
#undef NDEBUG
#include <cassert>

namespace boxmap {

int width = 40;
int height = 40;
std::vector<std::string> gmap;
std::vector<box> roomlist;
std::vector<std::map<std::string, int>> gmobs;
long relaxed = 0;
long hopeless = 0;

namespace {

constexpr int ROOM_COUNT = 6;
constexpr int ROOM_MIN = 5;   // smallest side, walls included
constexpr int ROOM_SPAN = 7;  // sides run ROOM_MIN .. ROOM_MIN + ROOM_SPAN - 1
constexpr int PICTURE_MAX = 80;

// Safety valves. A search that misses this many times in a row gives up
// drawing; no floor the plain search completes comes anywhere near it.
constexpr long ATTEMPT_LIMIT = 1L << 20;
// After this many misses a cell search checks whether any cell can meet its
// rule at all; when none can, drawing on would never end, so it gives up now.
constexpr long HOPELESS_CHECK = 4096;

int key(const std::map<std::string, int>& desc, const char* name) {
    auto it = desc.find(name);
    return it == desc.end() ? 0 : it->second;
}

std::map<std::string, int> describe(int x, int y, int type) {
    return {{"x", x}, {"y", y}, {"type", type}};
}

bool fits(const box& candidate) {
    for (const box& room : roomlist)
        if (intersect(room, candidate)) return false;
    return true;
}

// Room floor with no corridor floor above, below, left or right.
bool free_room_cell(int x, int y) {
    if (gmap[y][x] != TILE_FLOOR) return false;
    for (const auto& d : DIR_STEP) {
        int nx = x + d[0], ny = y + d[1];
        if (ny < 0 || ny >= static_cast<int>(gmap.size())) continue;
        if (nx < 0 || nx >= static_cast<int>(gmap[ny].size())) continue;
        if (gmap[ny][nx] == TILE_CORRIDOR) return false;
    }
    return true;
}

// What a cell search asks of a cell beyond the basic test (free room cell,
// or bare room floor once relaxed).
struct cellrule {
    bool creature = false;  // no creature description on the cell
    std::vector<std::pair<int, int>> taken;  // creature cells, when creature
    std::vector<std::pair<int, int>> away;   // cells to keep away from...
    double mindist = 0;                      // ...by at least this much
};

bool untaken(const cellrule& rule, int x, int y) {
    for (const auto& c : rule.taken)
        if (c.first == x && c.second == y) return false;
    return true;
}

bool far_enough(const cellrule& rule, int x, int y) {
    for (const auto& c : rule.away)
        if (getdist(x, y, c.first, c.second) < rule.mindist) return false;
    return true;
}

// One draw of the plain search: room, then column, then row.
box* draw_cell(int* x, int* y) {
    box& room = roomlist[rng::rand() % static_cast<int>(roomlist.size())];
    assert(room.w > 2 && room.h > 2);
    *x = room.x + 1 + rng::rand() % (room.w - 2);
    *y = room.y + 1 + rng::rand() % (room.h - 2);
    return &room;
}

// First room cell, rooms in list order and each room row by row, that passes
// `ok`; null when there is none.
template <typename Pred>
box* scan_cells(int* x, int* y, Pred ok) {
    for (box& room : roomlist)
        for (int cy = room.y + 1; cy < room.y + room.h - 1; cy++)
            for (int cx = room.x + 1; cx < room.x + room.w - 1; cx++)
                if (ok(cx, cy)) {
                    *x = cx;
                    *y = cy;
                    return &room;
                }
    return nullptr;
}

// The relaxed search: the distance rule is dropped and the first cell in scan
// order is taken; failing that, the corridor rule too. Draws nothing.
box* relaxed_cell(const cellrule& rule, int* x, int* y) {
    box* room = scan_cells(x, y, [&](int cx, int cy) {
        return free_room_cell(cx, cy) && untaken(rule, cx, cy);
    });
    if (room) return room;
    return scan_cells(x, y, [&](int cx, int cy) {
        return gmap[cy][cx] == TILE_FLOOR && untaken(rule, cx, cy);
    });
}

// Draws room cells until one meets the rule. Every miss simply draws again,
// so this gives exactly the draws of the nested searches it stands for.
box* find_cell(cellrule rule, int* x, int* y) {
    if (roomlist.empty()) return nullptr;
    if (rule.creature)
        for (const auto& desc : gmobs) rule.taken.emplace_back(key(desc, "x"), key(desc, "y"));
    auto meets = [&](int cx, int cy) {
        return free_room_cell(cx, cy) && far_enough(rule, cx, cy) && untaken(rule, cx, cy);
    };
    for (long attempt = 0;; attempt++) {
        if (attempt == HOPELESS_CHECK) {
            int sx, sy;
            if (!scan_cells(&sx, &sy, meets)) {
                relaxed++;
                hopeless++;
                return relaxed_cell(rule, x, y);
            }
        }
        if (attempt == ATTEMPT_LIMIT) {
            relaxed++;
            return relaxed_cell(rule, x, y);
        }
        box* room = draw_cell(x, y);
        if (meets(*x, *y)) return room;
    }
}

// The start as '@', a monster as the digit of its kind, anything else '?'.
char kind_mark(int kind) {
    if (kind == KIND_START) return '@';
    return kind > KIND_PLAYER && kind < KIND_COUNT ? static_cast<char>('0' + kind) : '?';
}

void draw_room(const box& room) {
    for (int y = room.y; y < room.y + room.h; y++)
        for (int x = room.x; x < room.x + room.w; x++) {
            bool edge = x == room.x || x == room.x + room.w - 1 || y == room.y ||
                        y == room.y + room.h - 1;
            gmap[y][x] = edge ? TILE_WALL : TILE_FLOOR;
        }
}

}  // namespace

int intersect(const box& a, const box& b) {
    if (a.x > b.x + b.w || a.y > b.y + b.h || a.x + a.w < b.x || a.y + a.h < b.y) return 0;
    return 1;
}

void make_rooms() {
    long misses = 0;
    while (static_cast<int>(roomlist.size()) < ROOM_COUNT) {
        box c;
        c.w = rng::rand() % ROOM_SPAN + ROOM_MIN;
        c.h = rng::rand() % ROOM_SPAN + ROOM_MIN;
        c.x = rng::rand() % (width - c.w);
        c.y = rng::rand() % (height - c.h);
        if (fits(c)) {
            roomlist.push_back(c);
            misses = 0;
            continue;
        }
        if (++misses < ATTEMPT_LIMIT) continue;
        // Out of luck: the first place, row by row, that takes the smallest
        // room. With fewer than six rooms on the floor there always is one.
        relaxed++;
        misses = 0;
        bool placed = false;
        for (int y = 0; y < height - ROOM_MIN && !placed; y++)
            for (int x = 0; x < width - ROOM_MIN && !placed; x++) {
                box small{x, y, ROOM_MIN, ROOM_MIN};
                if (fits(small)) {
                    roomlist.push_back(small);
                    placed = true;
                }
            }
        if (!placed) break;
    }
    for (const box& room : roomlist) draw_room(room);
}

void make_corridors(char type) {
    assert(type == 'h' || type == 'v');
    const bool across = type == 'h';
    const int lines = across ? height : width;
    const int rooms = static_cast<int>(roomlist.size());

    // Rooms sharing a floor line are joined to their neighbour in list order.
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> hit;
    for (int i = 0; i < lines; i++) {
        hit.clear();
        for (int k = 0; k < rooms; k++) {
            const box& r = roomlist[k];
            int lo = across ? r.y : r.x;
            int len = across ? r.h : r.w;
            if (lo < i && i < lo + len - 1) hit.push_back(k);
        }
        while (hit.size() > 1) {
            pairs.emplace_back(hit[hit.size() - 1], hit[hit.size() - 2]);
            hit.pop_back();
        }
    }

    // Each pair is drawn once, where it first appeared.
    std::vector<char> seen(static_cast<size_t>(rooms) * rooms, 0);
    for (const auto& p : pairs) {
        char& done = seen[static_cast<size_t>(p.first) * rooms + p.second];
        if (done) continue;
        done = 1;
        box a = roomlist[p.first], b = roomlist[p.second];
        if (across ? a.x > b.x : a.y > b.y) std::swap(a, b);
        if (across) {
            int row = (2 * a.y + a.h + 2 * b.y + b.h) / 4;
            for (int x = a.x + a.w - 2; x <= b.x + 1; x++)
                if (gmap[row][x] != TILE_FLOOR) gmap[row][x] = TILE_CORRIDOR;
        } else {
            int col = (2 * a.x + a.w + 2 * b.x + b.w) / 4;
            for (int y = a.y + a.h - 2; y <= b.y + 1; y++)
                if (gmap[y][col] != TILE_FLOOR) gmap[y][col] = TILE_CORRIDOR;
        }
    }
}

void make_furniture() {
    int chests = rng::rand() % 4 + 2;
    std::string items(chests, TILE_CHEST);
    items += TILE_BRAZIER_UNLIT;
    items += TILE_LADDER;
    for (char item : items) {
        int x, y;
        if (find_cell(cellrule(), &x, &y)) gmap[y][x] = item;
    }
}

void make_mobs(int floor) {
    int brazier[2], ladder[2];
    bool has_brazier = find_tile(brazier, TILE_BRAZIER_UNLIT);
    bool has_ladder = find_tile(ladder, TILE_LADDER);

    cellrule start;
    start.creature = true;
    start.mindist = START_LADDER_DIST;
    if (has_ladder) start.away.emplace_back(ladder[0], ladder[1]);
    int sx, sy;
    bool has_start = find_cell(start, &sx, &sy) != nullptr;
    if (has_start) gmobs.push_back(describe(sx, sy, KIND_START));

    int count = rng::rand() % (MOBS_MAX - MOBS_MIN + 1) + MOBS_MIN;
    cellrule keep;
    keep.creature = true;
    keep.mindist = MOB_KEEP_DIST;
    if (has_start) keep.away.emplace_back(sx, sy);
    if (has_brazier) keep.away.emplace_back(brazier[0], brazier[1]);
    for (int placed = 0; placed < count; placed++) {
        int x, y;
        if (!find_cell(keep, &x, &y)) break;  // not a room floor cell left
        gmobs.push_back(describe(x, y, spawn_kind(floor, rng::rand())));
    }
}

void make_boss_room() {
    draw_room(box{0, 0, 10, 10});
    gmobs.push_back(describe(2, 2, KIND_START));
    gmobs.push_back(describe(7, 7, KIND_BOSS));
}

double getdist(int x1, int y1, int x2, int y2) {
    double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

bool find_tile(int* pos, char tile) {
    for (size_t y = 0; y < gmap.size(); y++) {
        size_t x = gmap[y].find(tile);
        if (x != std::string::npos) {
            pos[0] = static_cast<int>(x);
            pos[1] = static_cast<int>(y);
            return true;
        }
    }
    return false;
}

int buildmap(int seed, int floor) {
    build(seed, floor);
    display(false);
    return 0;
}

int buildmap_seeded(unsigned floor_seed, int floor) {
    build_seeded(floor_seed, floor);
    display(false);
    return 0;
}

void build(int seed, int floor) {
    // Wraps like 32-bit int arithmetic, without signed overflow.
    build_seeded(static_cast<unsigned int>(seed) + 7u * static_cast<unsigned int>(floor), floor);
}

void build_seeded(unsigned floor_seed, int floor) {
    rng::seed(floor_seed);
    gmap.assign(height, std::string(width, TILE_VOID));
    gmobs.clear();
    roomlist.clear();
    // Only deep floors draw for the boss, so floors 1..4 depend on the floor
    // seed alone.
    bool boss = floor > 4 && rng::rand() % 3 == 0;
    if (boss) {
        make_boss_room();
    } else {
        make_rooms();
        make_corridors('h');
        make_corridors('v');
        make_furniture();
        make_mobs(floor);
    }
}

int name_seed(const std::string& name, std::string* key) {
    std::string k;
    for (char ch : name) {
        char c = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (static_cast<int>(k.size()) < NAME_KEY_MAX && ok) k += c;
    }
    int head = 0, tail = 0;
    for (size_t i = 0; i < k.size(); i++) (i < 3 ? head : tail) += k[i] - 96;
    if (key) *key = k;
    return head * 100 + tail;
}

void display(bool kinds) {
    std::vector<std::string> picture = gmap;
    for (const auto& desc : gmobs) {
        int x = key(desc, "x"), y = key(desc, "y");
        if (y >= 0 && y < static_cast<int>(picture.size()) && x >= 0 &&
            x < static_cast<int>(picture[y].size()))
            picture[y][x] = kinds ? kind_mark(key(desc, "type")) : '*';
    }
    std::string line;
    for (const std::string& row : picture) {
        line.clear();
        size_t n = std::min(row.size(), static_cast<size_t>(PICTURE_MAX));
        for (size_t i = 0; i < n; i++) {
            line += row[i];
            line += ' ';
        }
        std::cout << line << std::endl;
    }
}

int spawn_kind(int floor, int r) {
    // Cakes alone on the first floor; below, two neighbouring kinds, the
    // later one in one draw of three; from floor 5 on, ghosts and disks.
    const int later = r % 3 == 2;
    if (floor >= 5) return KIND_GHOST + later;
    if (floor >= 2) return KIND_CAKEY + floor - 2 + later;
    return KIND_CAKEY;
}

void fresh() {
    width = 40;
    height = 40;
    gmap.clear();
    roomlist.clear();
    gmobs.clear();
    relaxed = 0;
    hopeless = 0;
}

}  // namespace boxmap
