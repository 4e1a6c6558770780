#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../tools/floorcheck.h"
#include "fixture.h"
#include "mapgen/boxmap.h"
#include "mapgen/rng.h"
#include "mapgen/walk.h"
#include "base/cards.h"
#include "rules/reach.h"

namespace {

// A second fill, written apart from the game's: every cell that can be stood
// on and touches a reached one joins, sweep after sweep, until a sweep adds
// none. Then furniture touching a reached cell and monsters on one are counted.
reach::reached plain_fill(const std::vector<std::string>& map, const std::vector<mob>& monsters, int sx,
                          int sy) {
    reach::reached r;
    const int H = static_cast<int>(map.size());
    auto tile = [&](int x, int y) {
        return y < 0 || y >= H || x < 0 || x >= static_cast<int>(map[y].size()) ? ' ' : map[y][x];
    };
    if (sy < 0 || sy >= H || sx < 0 || sx >= static_cast<int>(map[sy].size())) return r;
    std::vector<std::string> in(map.size());
    for (int y = 0; y < H; y++) in[y].assign(map[y].size(), '0');
    in[sy][sx] = '1';
    auto reached_at = [&](int x, int y) { return tile(x, y) != ' ' && in[y][x] == '1'; };
    auto touches = [&](int x, int y) {
        return reached_at(x - 1, y) || reached_at(x + 1, y) || reached_at(x, y - 1) || reached_at(x, y + 1);
    };
    const std::string stand = ".,/";
    for (bool grew = true; grew;) {
        grew = false;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < static_cast<int>(map[y].size()); x++)
                if (in[y][x] == '0' && stand.find(map[y][x]) != std::string::npos && touches(x, y))
                    in[y][x] = '1', grew = true;
    }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < static_cast<int>(map[y].size()); x++) {
            if (in[y][x] == '1') {
                r.cells++;
                continue;
            }
            if (!touches(x, y)) continue;
            char c = map[y][x];
            if (c == '%') r.ladder = 1;
            if (c == 'C') r.chests++;
            if (c == 'i') r.unlit++;
            if (c == 'j') r.lit++;
        }
    for (const mob& m : monsters)
        if (m.y >= 0 && m.y < H && m.x >= 0 && m.x < static_cast<int>(map[m.y].size()) && in[m.y][m.x] == '1') {
            r.monsters++;
            if (m.type == KIND_GKING) r.boss = 1;
        }
    return r;
}

std::vector<mob> floor_monsters() {
    std::vector<mob> out;
    for (size_t i = 1; i < boxmap::gmobs.size(); i++)
        out.push_back(monster(boxmap::gmobs[i].at("x"), boxmap::gmobs[i].at("y"), 4, 1, 0, 1, 3, "m",
                              boxmap::gmobs[i].at("type")));
    return out;
}

void build_quietly(int dungeon_seed, int floor) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    boxmap::buildmap(dungeon_seed, floor);
}

void expect_same(const reach::reached& got, const reach::reached& want, const std::string& what) {
    EXPECT_EQ(got.ladder, want.ladder) << what;
    EXPECT_EQ(got.boss, want.boss) << what;
    EXPECT_EQ(got.chests, want.chests) << what;
    EXPECT_EQ(got.unlit, want.unlit) << what;
    EXPECT_EQ(got.lit, want.lit) << what;
    EXPECT_EQ(got.monsters, want.monsters) << what;
    EXPECT_EQ(got.cells, want.cells) << what;
}

using Reach = World;

// Generated floors on both sides: sealed first rooms, rooms that reach only a
// chest, floors that can be crossed, and boss floors.
TEST_F(Reach, GeneratedFloorsWithAndWithoutTheWayOn) {
    const struct {
        int seed;  // the seed of a name, as the game makes it
        int floor;
        int way_on;
        int dead_end;  // with a new game's deck, a heart alone
    } cases[] = {
        {3115, 1, 0, 1},  // hero: a sealed room of 3 by 8
        {1411, 1, 0, 0},  // jack: sealed, but a chest stands in the room
        {600, 1, 0, 0},   // abc: sealed with two chests
        {-7, 1, 0, 0},    // a raw seed: the brazier in reach, not the ladder
        {3115, 2, 1, 0},  // hero, floor 2
        {4026, 1, 1, 0},  // rogue, floors 1 to 3
        {4026, 2, 1, 0},
        {4026, 3, 1, 0},
        {4026, 7, 1, 0},  // rogue's boss floor
        {1411, 6, 1, 0},  // jack's boss floor
    };
    for (const auto& c : cases) {
        build_quietly(c.seed, c.floor);
        std::string what = "seed " + std::to_string(c.seed) + " floor " + std::to_string(c.floor);
        reach::reached r = walk::floor_reach();
        expect_same(r, plain_fill(boxmap::gmap, floor_monsters(), boxmap::gmobs[0].at("x"),
                                  boxmap::gmobs[0].at("y")),
                    what);
        EXPECT_EQ(reach::way_on(r), c.way_on) << what;
        EXPECT_EQ(reach::dead_end_of(r, {CARD_HEART}), c.dead_end) << what;
        EXPECT_EQ(r.boss, floorcheck::is_boss_floor() ? 1 : 0) << what;
    }
}

// The two fills agree on every count over a few thousand floors.
TEST_F(Reach, AgreesWithAPlainFillOnManyFloors) {
    int without = 0, with = 0;
    for (int s = -400; s <= 400; s++)
        for (int floor : {1, 5}) {
            build_quietly(s, floor);
            reach::reached r = walk::floor_reach();
            expect_same(r, plain_fill(boxmap::gmap, floor_monsters(), boxmap::gmobs[0].at("x"),
                                      boxmap::gmobs[0].at("y")),
                        "seed " + std::to_string(s) + " floor " + std::to_string(floor));
            (reach::way_on(r) ? with : without)++;
        }
    EXPECT_GT(without, 0);
    EXPECT_GT(with, without);
}

// A dungeon is sealed on its first floor whose way on is out of reach, down
// to the Ash Tyrant's; the walk prints nothing and leaves the generator as
// it was.
TEST_F(Reach, ADungeonIsSealedOnItsFirstFloorWithTheWayOnOutOfReach) {
    const struct {
        const char* name;
        int sealed;
    } cases[] = {
        {"rmj850on", 1},  // a board's day: floor 1's ladder out of reach (and floors 3 and 5)
        {"hero", 1},
        {"ur4uq4", 2},
        {"kal7hd", 0},  // the Ash Tyrant on floor 7
        {"rogue", 0},
        {"jack", 1},
    };
    build_quietly(3115, 2);
    const std::vector<std::string> map = boxmap::gmap;
    const auto mobs = boxmap::gmobs;
    const unsigned z = rng::m_z, w = rng::m_w;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(walk::sealed_floor(boxmap::name_seed(c.name, nullptr)), c.sealed) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    }
    EXPECT_EQ(boxmap::gmap, map);
    EXPECT_EQ(boxmap::gmobs, mobs);
    EXPECT_EQ(rng::m_z, z);
    EXPECT_EQ(rng::m_w, w);
}

// Hand-made floors for what the generator seldom or never makes.
TEST_F(Reach, MonstersAreFoughtThroughFurnitureIsUsedNotCrossed) {
    const struct {
        const char* what;
        std::vector<std::string> map;
        std::vector<mob> monsters;
        int x, y;
        int ladder, chests, unlit, lit, monsters_reached, cells;
    } cases[] = {
        {"a monster in the corridor is fought through",
         {"#####", "#.,%#", "#####"}, {monster(2, 1)}, 1, 1, 1, 0, 0, 0, 1, 2},
        {"a chest in the corridor is opened, not crossed",
         {"######", "#.C.%#", "######"}, {monster(3, 1)}, 1, 1, 0, 1, 0, 0, 0, 1},
        {"an opened chest is a wall",
         {"######", "#.c.%#", "######"}, {}, 1, 1, 0, 0, 0, 0, 0, 1},
        {"braziers are used, not crossed, and a door is walked through",
         {"#######", "#.i/j%#", "#######"}, {}, 3, 1, 0, 0, 1, 1, 0, 1},
        {"a ladder only beside the room's corner is out of reach",
         {"####%", "#..#", "#..#", "####"}, {}, 1, 1, 0, 0, 0, 0, 0, 4},
        {"void leads nowhere, one ladder counts once",
         {"#...#", "#. .#", "#.%.#"}, {monster(1, 2), monster(9, 9)}, 1, 0, 1, 0, 0, 0, 1, 7},
        {"a start off the map reaches nothing", {"#.%#"}, {}, 9, 0, 0, 0, 0, 0, 0, 0},
        {"a start on any tile is stood on", {"#C.%#"}, {}, 1, 0, 1, 0, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        reach::reached r = reach::from(c.map, c.monsters, c.x, c.y);
        EXPECT_EQ(r.ladder, c.ladder) << c.what;
        EXPECT_EQ(r.chests, c.chests) << c.what;
        EXPECT_EQ(r.unlit, c.unlit) << c.what;
        EXPECT_EQ(r.lit, c.lit) << c.what;
        EXPECT_EQ(r.monsters, c.monsters_reached) << c.what;
        EXPECT_EQ(r.cells, c.cells) << c.what;
        EXPECT_EQ(r.boss, 0) << c.what;
        if (c.y >= 0 && c.y < static_cast<int>(c.map.size()) && c.x < static_cast<int>(c.map[c.y].size()) &&
            c.map[c.y][c.x] == '.')
            expect_same(r, plain_fill(c.map, c.monsters, c.x, c.y), c.what);
    }
}

TEST_F(Reach, ADeadEndHasNoWayOnNoSpadeAndNothingToOpenOrLight) {
    reach::reached sealed;
    sealed.cells = 24;
    sealed.lit = 1;     // resting gives the same floor again
    sealed.monsters = 2;
    auto with = [&](int reach::reached::*field) {
        reach::reached r = sealed;
        r.*field = 1;
        return r;
    };
    const struct {
        const char* what;
        reach::reached r;
        std::vector<int> deck;
        int dead_end;
    } cases[] = {
        {"nothing to use", sealed, {CARD_HEART}, 1},
        {"an empty deck", sealed, {}, 1},
        {"a spade jumps out", sealed, {CARD_HEART, CARD_CLUB, CARD_SPADE}, 0},
        {"the ladder", with(&reach::reached::ladder), {CARD_HEART}, 0},
        {"the Ash Tyrant", with(&reach::reached::boss), {CARD_HEART}, 0},
        {"a chest", with(&reach::reached::chests), {CARD_HEART}, 0},
        {"an unlit brazier may offer a spade", with(&reach::reached::unlit), {CARD_HEART, CARD_DIAMOND}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reach::dead_end_of(c.r, c.deck), c.dead_end) << c.what;
}

// The run's own floor, player and cards.
TEST_F(Reach, TheRunsDeadEndFollowsTheFloorThePlayerAndTheDeck) {
    EXPECT_EQ(reach::dead_end(), 0) << "no floor yet";
    set_map(walled_room(5, 10), FOG_VISIBLE);
    place_player(2, 2);
    gmobs = {};
    EXPECT_EQ(reach::dead_end(), 1);
    EXPECT_EQ(reach::now().cells, 3 * 8);
    cards::give_card(CARD_SPADE);
    EXPECT_EQ(reach::dead_end(), 0);
    cards::clear_deck();
    EXPECT_EQ(reach::dead_end(), 1);
    gmap[4][4] = TILE_LADDER;
    EXPECT_EQ(reach::dead_end(), 0);
    EXPECT_EQ(reach::now().ladder, 1);
    gmap[4][4] = TILE_WALL;
    gmap[1][1] = TILE_CHEST;
    EXPECT_EQ(reach::dead_end(), 0);
    gmap[1][1] = TILE_CHEST_OPEN;
    EXPECT_EQ(reach::dead_end(), 1);

    // A game started with a name whose first room is sealed, and one that is not.
    playermob.name = "hero";
    start_game();
    EXPECT_EQ(reach::dead_end(), 1);
    playermob.name = "rogue";
    start_game();
    EXPECT_EQ(reach::dead_end(), 0);
    EXPECT_EQ(reach::now().ladder, 1);
}

}  // namespace
