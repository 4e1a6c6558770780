#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "../tools/floorcheck.h"
#include "mapgen/boxmap_internal.h"
#include "mapgen/rng.h"
#include "fresh_fixture.h"

namespace {

using boxmap::box;

// An empty floor holding the given rooms, drawn as the generator draws them.
void set_floor(const std::vector<box>& rooms) {
    boxmap::gmap.assign(boxmap::height, std::string(boxmap::width, ' '));
    boxmap::gmobs.clear();
    boxmap::roomlist = rooms;
    for (const box& r : rooms)
        for (int y = r.y; y < r.y + r.h; y++)
            for (int x = r.x; x < r.x + r.w; x++) {
                bool edge = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                boxmap::gmap[y][x] = edge ? '#' : '.';
            }
}

void build_quietly(int seed, int floor) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    boxmap::buildmap(seed, floor);
}

std::vector<std::pair<int, int>> cells_of_mobs() {
    std::vector<std::pair<int, int>> out;
    for (auto& m : boxmap::gmobs) out.emplace_back(m.at("x"), m.at("y"));
    return out;
}

using Intersect = Fresh;
using Corridors = Fresh;
using CorridorsDeathTest = Fresh;
using Display = Fresh;
using Buildmap = Fresh;
using FindTile = Fresh;
using Relaxation = Fresh;

TEST_F(Intersect, Table) {
    const box a{0, 0, 5, 5};
    struct row {
        box b;
        int want;
        const char* what;
    } rows[] = {
        {{6, 0, 5, 5}, 0, "one void column between"},
        {{5, 0, 5, 5}, 1, "walls side by side"},
        {{0, 6, 5, 5}, 0, "one void row between"},
        {{0, 5, 5, 5}, 1, "walls one above the other"},
        {{5, 5, 5, 5}, 1, "corners touching diagonally"},
        {{6, 6, 5, 5}, 0, "corners one void cell apart"},
        {{6, 5, 5, 5}, 0, "diagonal, void column between"},
        {{2, 2, 5, 5}, 1, "overlapping"},
        {{1, 1, 3, 3}, 1, "inside"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(boxmap::intersect(a, r.b), r.want) << r.what;
        EXPECT_EQ(boxmap::intersect(r.b, a), r.want) << r.what << " (swapped)";
    }
}

TEST_F(Corridors, TwoRoomsSharingThreeRowsGetOneCorridor) {
    set_floor({{2, 3, 6, 7}, {12, 5, 5, 5}});
    std::vector<std::string> before = boxmap::gmap;
    boxmap::make_corridors('h');
    boxmap::make_corridors('v');  // no shared floor column
    std::vector<std::string> want = before;
    for (int x = 7; x <= 12; x++) want[7][x] = ',';
    EXPECT_EQ(boxmap::gmap, want);
    EXPECT_EQ(boxmap::gmap[7][6], '.');
    EXPECT_EQ(boxmap::gmap[7][13], '.');
}

// A and C share the rows of a taller middle room M, which comes last in the
// list; the A-C corridor runs through M. D shares no line with anyone.
TEST_F(Corridors, RunThroughAThirdRoomKeepsItsFloor) {
    set_floor({{0, 10, 5, 5}, {30, 10, 5, 5}, {15, 9, 7, 7}, {10, 30, 5, 5}});
    std::vector<std::string> want = boxmap::gmap;
    want[12] = "#...,,,,,,,,,,,,.....,,,,,,,,,,...#     ";
    boxmap::make_corridors('h');
    boxmap::make_corridors('v');
    EXPECT_EQ(boxmap::gmap, want);
}

TEST_F(Corridors, VerticalRunsFromTheUpperRoom) {
    // Lower room listed first: the run still starts at the upper room's floor.
    set_floor({{10, 20, 7, 5}, {8, 2, 9, 6}});
    std::vector<std::string> want = boxmap::gmap;
    int col = (2 * 8 + 9 + 2 * 10 + 7) / 4;  // 13
    for (int y = 7; y <= 20; y++) want[y][col] = ',';
    boxmap::make_corridors('h');
    boxmap::make_corridors('v');
    EXPECT_EQ(boxmap::gmap, want);
}

// Stops the generator in every build, not only in debug ones.
TEST_F(CorridorsDeathTest, OnlyHorizontalOrVertical) {
    set_floor({{2, 3, 6, 7}, {12, 5, 5, 5}});
    EXPECT_DEATH_IF_SUPPORTED(boxmap::make_corridors('x'), "type == 'h' \\|\\| type == 'v'");
}

TEST_F(Display, FortyLinesOfTilesAndBlanksFlushedEachLine) {
    struct counting : std::stringbuf {
        int syncs = 0;
        int sync() override {
            syncs++;
            return std::stringbuf::sync();
        }
    } out;
    {
        floorcheck::coutto to(&out);
        boxmap::buildmap(3115, 2);
    }
    EXPECT_EQ(out.syncs, 40);
    std::vector<std::string> picture = boxmap::gmap;
    for (auto& m : boxmap::gmobs) picture[m.at("y")][m.at("x")] = '*';
    std::string want;
    for (const std::string& row : picture) {
        for (char c : row) want += std::string(1, c) + " ";
        want += "\n";
    }
    EXPECT_EQ(out.str(), want);
}

// Cut at 80 tiles; creatures as "*", or with kinds as the start "@" and the
// digit of each monster's kind.
TEST_F(Display, RowsAreCutAtEightyTilesAndShowCreatures) {
    struct Case { bool kinds; const char* row; };
    const Case cases[] = {
        {false, "* # * # * * "},
        {true, "@ # 1 # 5 ? "},
    };
    for (const Case& c : cases) {
        boxmap::gmap.assign(1, std::string(100, '#'));
        boxmap::gmobs = {{{"x", 74}, {"y", 0}, {"type", -1}}, {{"x", 76}, {"y", 0}, {"type", 1}},
                         {{"x", 78}, {"y", 0}, {"type", 5}}, {{"x", 79}, {"y", 0}, {"type", 9}},
                         {{"x", 85}, {"y", 0}, {"type", 2}}};
        std::stringstream out;
        {
            floorcheck::coutto to(out.rdbuf());
            boxmap::display(c.kinds);
        }
        std::string want;
        for (int i = 0; i < 74; i++) want += "# ";
        EXPECT_EQ(out.str(), want + c.row + "\n") << c.kinds;
    }
}

TEST_F(Buildmap, SameSeedAndFloorGiveTheSameFloor) {
    build_quietly(600, 3);
    auto map = boxmap::gmap;
    auto mobs = boxmap::gmobs;
    build_quietly(-13700, 9);
    build_quietly(600, 3);
    EXPECT_EQ(boxmap::gmap, map);
    EXPECT_EQ(boxmap::gmobs, mobs);
}

std::vector<int> sample_seeds() {
    std::vector<int> seeds;
    for (int i = 0; i < 2000; i++) seeds.push_back(-1000000 + i * 1013);
    for (int s : {0, -7, -14, 1, 600, 3115, -13700, 2147483647, -2147483647 - 1}) seeds.push_back(s);
    return seeds;
}

// Every floor of the sample keeps every rule, without a relaxed search; each
// floor shows every kind it allows, and deep floors hold the boss now and then.
TEST_F(Buildmap, SampleFloorsKeepEveryRule) {
    long relaxed = boxmap::relaxed;
    std::map<int, std::set<int>> kinds;
    int boss_floors = 0;
    for (int seed : sample_seeds())
        for (int floor = 1; floor <= 12; floor++) {
            build_quietly(seed, floor);
            std::string fault = floorcheck::check_floor(floor);
            ASSERT_EQ(fault, "") << "seed " << seed << " floor " << floor;
            if (floorcheck::is_boss_floor()) {
                boss_floors++;
                continue;
            }
            for (size_t i = 1; i < boxmap::gmobs.size(); i++)
                kinds[std::min(floor, 5)].insert(boxmap::gmobs[i].at("type"));
        }
    EXPECT_EQ(boxmap::relaxed, relaxed);
    EXPECT_GT(boss_floors, 0);
    std::map<int, std::set<int>> allowed{
        {1, {1}}, {2, {1, 2}}, {3, {2, 3}}, {4, {3, 4}}, {5, {3, 4}}};
    EXPECT_EQ(kinds, allowed);
}

TEST_F(Buildmap, FloorsOneToFourDependOnTheFloorSeedAlone) {
    for (int seed : {-4793, 0, 600, 3115}) {
        build_quietly(seed, 1);
        auto map = boxmap::gmap;
        auto cells = cells_of_mobs();
        for (int floor = 2; floor <= 4; floor++) {
            build_quietly(seed + 7 - 7 * floor, floor);  // the same floor seed
            EXPECT_EQ(boxmap::gmap, map) << seed << " floor " << floor;
            EXPECT_EQ(cells_of_mobs(), cells) << seed << " floor " << floor;
        }
    }
}

// The pictures pin every position; this pins the kinds too, which the
// pictures do not show (one draw per monster, `r % 3 == 2` for the stronger).
TEST_F(Buildmap, KindsOfKnownFloorsStayPut) {
    struct row {
        int floor;
        std::vector<std::vector<int>> mobs;  // x, y, type
    } rows[] = {
        {2, {{25, 21, -1}, {4, 29, 1}, {6, 20, 1}, {15, 3, 1}, {2, 19, 1}, {3, 28, 2}, {3, 29, 1},
             {14, 5, 2}, {14, 1, 1}, {14, 8, 1}, {5, 22, 2}, {1, 6, 1}, {1, 30, 2}}},
        {6, {{22, 31, -1}, {30, 9, 4}, {35, 11, 3}, {31, 10, 3}, {5, 8, 3}, {7, 12, 3}, {18, 2, 3},
             {32, 11, 4}, {10, 20, 3}, {18, 8, 3}, {10, 22, 3}, {22, 7, 3}}},
    };
    for (const row& r : rows) {
        build_quietly(3115, r.floor);
        std::vector<std::vector<int>> got;
        for (auto& m : boxmap::gmobs) got.push_back({m.at("x"), m.at("y"), m.at("type")});
        EXPECT_EQ(got, r.mobs) << "floor " << r.floor;
    }
}

TEST_F(Buildmap, BossFloorIsTheCornerRoom) {
    int found = 0;
    for (int seed = 0; seed < 200 && found < 3; seed++) {
        build_quietly(seed, 5 + seed % 8);
        if (!boxmap::roomlist.empty()) continue;
        found++;
        EXPECT_EQ(floorcheck::check_floor(5 + seed % 8), "") << seed;
        EXPECT_TRUE(floorcheck::is_boss_floor());
    }
    EXPECT_EQ(found, 3);
}

TEST_F(FindTile, FirstInRowOrderAndUntouchedWhenMissing) {
    set_floor({});
    boxmap::gmap[5][30] = '%';
    boxmap::gmap[6][2] = '%';
    int pos[2] = {-9, -9};
    EXPECT_FALSE(boxmap::find_tile(pos, 'i'));
    EXPECT_EQ(pos[0], -9);
    EXPECT_TRUE(boxmap::find_tile(pos, '%'));
    EXPECT_EQ(pos[0], 30);
    EXPECT_EQ(pos[1], 5);
}

// A single small room cannot keep the start 10 from the ladder nor monsters
// 6 from it: each search drops its distance rule and takes the first free
// cell in order, and monsters stop when no cell is left.
TEST_F(Relaxation, HopelessSearchesTakeTheFirstFreeCell) {
    set_floor({{0, 0, 5, 5}});
    boxmap::gmap[1][1] = '%';
    boxmap::gmap[3][3] = 'i';
    long relaxed = boxmap::relaxed, hopeless = boxmap::hopeless;
    rng::seed(42);
    boxmap::make_mobs(1);
    std::vector<std::pair<int, int>> want{{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(cells_of_mobs(), want);
    EXPECT_EQ(boxmap::gmobs[0].at("type"), -1);
    EXPECT_EQ(boxmap::relaxed - relaxed, 8);  // start, six monsters, no cell left
    EXPECT_EQ(boxmap::hopeless - hopeless, 8);
}

// Seeded with 0xFFFFFFFF the second sequence sits at zero, so every draw is
// a multiple of 32768 and `% 4` always gives 0: two chests, and in a room four
// cells wide each search only ever looks at the first column, which is
// taken. Free cells exist, so only the attempt bound ends each search, and
// the relaxed search takes the free cells in row order.
TEST_F(Relaxation, AttemptBoundEndsASearchThatNeverHits) {
    set_floor({{0, 0, 6, 5}});
    for (int y = 1; y <= 3; y++) boxmap::gmap[y][1] = boxmap::gmap[y][2] = 'C';
    long relaxed = boxmap::relaxed, hopeless = boxmap::hopeless;
    rng::seed(0xFFFFFFFFu);
    boxmap::make_furniture();
    EXPECT_EQ(boxmap::gmap[1].substr(0, 6), "#CCCC#");
    EXPECT_EQ(boxmap::gmap[2].substr(0, 6), "#CCi%#");
    EXPECT_EQ(boxmap::gmap[3].substr(0, 6), "#CC..#");
    EXPECT_EQ(boxmap::relaxed - relaxed, 4);
    EXPECT_EQ(boxmap::hopeless - hopeless, 0);
}

}  // namespace
