// The rules' state as a value: the chests' and card offers' random sequence,
// glibc's own, saved and put back with it, and the hash that tells two
// states apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "fixture.h"
#include "base/cards.h"
#include "rules/chance.h"
#include "rules/rulestate.h"

namespace {

// Draws from the one sequence the rules share, so each call goes on where the last one stopped;
// seed it first when the numbers matter.
std::vector<int> draws(int n) {
    std::vector<int> out(n);
    for (int& v : out) v = chance::rand();
    return out;
}

TEST(Chance, SeededWithOneItGivesGlibcsFirstNumbers) {
    // What rand() gives a program that never called srand(), on glibc,
    // whichever C library this build has.
    chance::state s = chance::seeded(1);
    const int want[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                        424238335,  719885386, 1649760492, 596516649,  1189641421};
    for (int w : want) EXPECT_EQ(chance::draw(s), w);
}

#ifdef __GLIBC__
// The large values lie on both sides of the point where a 32-bit number turns negative as an int,
// since glibc keeps its table in signed words. Zero is there because glibc's srand() takes it as
// 1.
const unsigned SEEDS[] = {1, 0, 2, 42, 1766289013u, 0x7fffffffu, 0x80000000u, 0xffffffffu};

TEST(Chance, EachSeedGivesWhatGlibcsSrandAndRandGive) {
    for (unsigned seed : SEEDS) {
        std::srand(seed);
        chance::state s = chance::seeded(seed);
        // A thousand draws go round the 31-word table more than thirty times, so a wrong wrap of
        // either index shows up. ASSERT stops at the first difference, as all later draws would
        // differ too.
        for (int i = 0; i < 1000; i++) ASSERT_EQ(chance::draw(s), std::rand()) << "seed " << seed << " draw " << i;
    }
}

TEST(Chance, TheStateIsGlibcsTableWithItsPlace) {
    // What the rules' hash reads: glibc's table of the default size as
    // setstate() leaves it, the rear's place in its first word.
    for (unsigned seed : SEEDS) {
        // 128 bytes are 32 words: one for the type and place, then the 31 that the generator works
        // on.
        static char table[128];
        random_data data;
        // initstate_r() looks at the state pointer already in data before it sets the new one, so
        // that pointer must be null and not garbage.
        std::memset(&data, 0, sizeof data);
        initstate_r(seed, table, sizeof table, &data);
        chance::state s = chance::seeded(seed);
        // Seventy draws take the place round the 31 words twice and a bit beyond, so both wraps
        // are compared as well.
        for (int n = 0; n < 70; n++) {
            int32_t words[32];
            std::memcpy(words, table, sizeof words);
            // random_r() moves its pointers but leaves the table's first word as it was, so the
            // place is written into a copy. The 3 is the type of a 31-word table and 5 the number
            // of types: place 0 gives 3, place 1 gives 8, place 30 gives 153.
            words[0] = static_cast<int32_t>(5 * (data.rptr - data.state) + 3);
            // Compared before the draw, so the first pass checks the freshly seeded table itself.
            ASSERT_EQ(std::memcmp(words, s.words, sizeof words), 0) << "seed " << seed << " after " << n;
            int32_t r;
            random_r(&data, &r);
            chance::draw(s);
        }
    }
}
#endif

TEST(Chance, ACapturedStateDrawsTheSameAgain) {
    chance::seed(7);
    // Moves off the start, so that a capture which kept the seed alone and not the place in the
    // sequence would fail.
    draws(11);
    rulestate::state seven = rulestate::capture();
    std::vector<int> want = draws(60);
    // Another seed and a few draws put the shared sequence somewhere else; without this the draws
    // after apply() would prove less.
    chance::seed(99);
    draws(3);
    rulestate::apply(seven);
    EXPECT_EQ(draws(60), want);
    // Applied a second time, because the draws made since then must not have moved the captured
    // copy.
    rulestate::apply(seven);
    EXPECT_EQ(draws(60), want);
}

class Hash : public World {
protected:
    // Also called by hand before each case of the tables below, so it has to rebuild all that the
    // cases change. The fixed seed makes the random sequence, which is part of the hash, the same
    // each time.
    void SetUp() override {
        World::SetUp();
        set_map(walled_room(8, 6), FOG_REMEMBERED);
        place_player(2, 2);
        gmobs = {monster(4, 3), monster(5, 2, 6, 2, 1, 2, 5, "scorp", KIND_SCORP)};
        combat_log = {{0, "bob hits cakey: -1"}};
        chance::seed(5);
    }
};

TEST_F(Hash, TheLiveAndTheCapturedStateHashAlikeAndTheSequenceIsLeftAlone) {
    uint32_t h = rulestate::hash();
    EXPECT_EQ(rulestate::hash(rulestate::capture()), h);
    EXPECT_EQ(rulestate::hash(), h);
    chance::state five = chance::seeded(5);
    // Compared from the very first number after seed 5: a hash or a capture that drew even once
    // would shift the whole row.
    for (int v : draws(20)) EXPECT_EQ(v, chance::draw(five));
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
        {"one draw of the random sequence", [] { chance::rand(); }},
        {"the random sequence seeded again", [] { chance::seed(6); }},
    };
    for (const auto& c : cases) {
        // Starts each case from the same state, so that changes do not add up and a failure names
        // the one part that was missed.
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
        // Copied before anything else is hashed, so that the state measured is the one the caller
        // has just made.
        rulestate::state s = rulestate::capture();
        rulestate::state other = s;
        // One row more than s has, which throws out the kept rows; the hash of s after it is then
        // worked out from nothing.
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
             // Hashing in between makes the changed row the kept one. The row then goes back to
             // its old contents, and the hash has to notice that as a change too.
             rulestate::hash();
             fogofwar[2][2] = FOG_REMEMBERED;
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        // Fills the kept rows from the unchanged state, so that the change below meets old rows.
        rulestate::hash();
        c.change();
        uint32_t kept = rulestate::hash();
        EXPECT_EQ(kept, first_hash()) << c.what;
        // first_hash() has hashed two other copies by now; the live state must still give its own
        // number.
        EXPECT_EQ(rulestate::hash(), kept) << c.what;
    }
    // Two states in turn, each always its own.
    SetUp();
    rulestate::state a = rulestate::capture();
    fogofwar[4][4] = FOG_VISIBLE;
    rulestate::state b = rulestate::capture();
    uint32_t ha = rulestate::hash(a), hb = rulestate::hash(b);
    EXPECT_NE(ha, hb);
    // The two states differ in one fog cell, so each call finds that row kept from the other state
    // and must work it out again.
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
