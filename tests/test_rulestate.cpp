// The rules' state as a value: rand()'s state saved and put back without
// leaving glibc's sequence, and the hash that tells two states apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "fixture.h"
#include "rules/cards.h"
#include "rules/rulestate.h"

namespace {

// glibc's own generator on a private table of the default size: the sequence
// rand() must give for a seed.
std::vector<int> glibc_sequence(unsigned seed, int n) {
    static char table[128];
    random_data data;
    std::memset(&data, 0, sizeof data);
    initstate_r(seed, table, sizeof table, &data);
    std::vector<int> out(n);
    for (int& v : out) {
        int32_t r;
        random_r(&data, &r);
        v = r;
    }
    return out;
}

std::vector<int> draws(int n) {
    std::vector<int> out(n);
    for (int& v : out) v = std::rand();
    return out;
}

std::vector<int> tail(const std::vector<int>& v, int from, int n) {
    return std::vector<int>(v.begin() + from, v.begin() + from + n);
}

TEST(RandState, SavedAndRestoredDrawsAreGlibcsOwn) {
    const struct {
        unsigned seed;
        int skip;
    } cases[] = {{1, 0}, {1, 5}, {1766289013u, 0}, {1766289013u, 30}, {42, 31}, {42, 97}, {0, 3}};
    for (const auto& c : cases) {
        std::vector<int> want = glibc_sequence(c.seed, 400);
        std::srand(c.seed);
        EXPECT_EQ(draws(c.skip), tail(want, 0, c.skip)) << c.seed;
        rulestate::randstate saved = rulestate::save_rand();
        EXPECT_EQ(draws(150), tail(want, c.skip, 150)) << "reading the state moved it, seed " << c.seed;
        for (int again = 0; again < 2; again++) {
            rulestate::restore_rand(saved);
            EXPECT_EQ(draws(200), tail(want, c.skip, 200)) << "seed " << c.seed << " skip " << c.skip;
        }
        // A fresh seed after a restore starts glibc's sequence as ever.
        std::srand(c.seed);
        EXPECT_EQ(draws(50), tail(want, 0, 50));
    }
}

TEST(RandState, AStateFromAnotherSeedIsTaken) {
    std::srand(7);
    draws(11);
    rulestate::randstate seven = rulestate::save_rand();
    std::srand(99);
    draws(3);
    rulestate::restore_rand(seven);
    EXPECT_EQ(draws(60), tail(glibc_sequence(7, 80), 11, 60));
}

class Hash : public World {
protected:
    void SetUp() override {
        World::SetUp();
        set_map(walled_room(8, 6), FOG_REMEMBERED);
        place_player(2, 2);
        gmobs = {monster(4, 3), monster(5, 2, 6, 2, 1, 2, 5, "scorp", KIND_SCORP)};
        combat_log = {{0, "bob hits cakey: -1"}};
        std::srand(5);
    }
};

TEST_F(Hash, TheLiveAndTheCapturedStateHashAlikeAndRandIsLeftAlone) {
    uint32_t h = rulestate::hash();
    EXPECT_EQ(rulestate::hash(rulestate::capture()), h);
    EXPECT_EQ(rulestate::hash(), h);
    EXPECT_EQ(draws(20), tail(glibc_sequence(5, 20), 0, 20));
}

TEST_F(Hash, EveryPartThatDecidesALaterMoveChangesIt) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a tile", [] { gmap[1][1] = TILE_CHEST; }},
        {"a fog cell", [] { fogofwar[3][3] = FOG_VISIBLE; }},
        {"the player's hit points", [] { playermob.hp--; }},
        {"the player's experience", [] { playermob.xp++; }},
        {"the player's name", [] { playermob.name = "rob"; }},
        {"a monster's place", [] { gmobs[0].x++; }},
        {"a monster's defence", [] { gmobs[1].def++; }},
        {"a monster gone", [] { gmobs.pop_back(); }},
        {"a card gained", [] { cards::deck.push_back(CARD_CLUB); }},
        {"the pile", [] { cards::playdeck.push_back(CARD_CLUB); }},
        {"the hand", [] { cards::hand.clear(); }},
        {"the spell cursor", [] { cards::cursorpos = 1; }},
        {"a move", [] { movecount++; }},
        {"the floor", [] { dungeon_floor++; }},
        {"the seed", [] { seed++; }},
        {"the log's colour", [] { log_colour = 1 - log_colour; }},
        {"the log's move", [] { log_colour_move++; }},
        {"one draw of rand()", [] { std::rand(); }},
        {"rand() seeded again", [] { std::srand(6); }},
    };
    for (const auto& c : cases) {
        SetUp();
        uint32_t before = rulestate::hash();
        c.change();
        EXPECT_NE(rulestate::hash(), before) << c.what;
    }
}

// The rows kept from the last hash are only a shortcut: after any change of
// the map or the fog, the hash is the one a first hash of that state gives.
TEST_F(Hash, RowsKeptFromTheLastHashGiveWhatAFirstHashGives) {
    // Nothing kept fits a state whose map has another number of rows.
    auto first_hash = [] {
        rulestate::state s = rulestate::capture();
        rulestate::state other = s;
        other.gmap.push_back("#");
        rulestate::hash(other);
        return rulestate::hash(s);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the first row", [] { gmap[0][0] = TILE_FLOOR; }},
        {"a middle fog cell", [] { fogofwar[3][4] = FOG_VISIBLE; }},
        {"the last fog row", [] { fogofwar.back()[0] = FOG_VISIBLE; }},
        {"a row made longer", [] { gmap[2] += "#"; }},
        {"a row emptied", [] { fogofwar[1].clear(); }},
        {"the map and the fog swapped", [] { std::swap(gmap, fogofwar); }},
        {"a fog row and back", [] {
             fogofwar[2][2] = FOG_VISIBLE;
             rulestate::hash();
             fogofwar[2][2] = FOG_REMEMBERED;
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        rulestate::hash();
        c.change();
        uint32_t kept = rulestate::hash();
        EXPECT_EQ(kept, first_hash()) << c.what;
        EXPECT_EQ(rulestate::hash(), kept) << c.what;
    }
    // Two states in turn, each always its own.
    SetUp();
    rulestate::state a = rulestate::capture();
    fogofwar[4][4] = FOG_VISIBLE;
    rulestate::state b = rulestate::capture();
    uint32_t ha = rulestate::hash(a), hb = rulestate::hash(b);
    EXPECT_NE(ha, hb);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rulestate::hash(a), ha);
        EXPECT_EQ(rulestate::hash(b), hb);
    }
}

TEST_F(Hash, WhatOnlyShowsOrFollowsLeavesItAlone) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a flame", [] { effects.push_back(mob()); }},
        {"a floating number", [] { gtexts.push_back({2, 2, 0, "3"}); }},
        {"a message's wording", [] { combat_log[0].second = "bob strikes cakey: -1"; }},
        {"the command-line words", [] { cheats.push_back("power5"); }},
    };
    for (const auto& c : cases) {
        SetUp();
        uint32_t before = rulestate::hash();
        c.change();
        EXPECT_EQ(rulestate::hash(), before) << c.what;
    }
}

}  // namespace
