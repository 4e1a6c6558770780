/*
 * Checks how mobmaker::make turns a map of ints into a mob: the type selects name and stats, x and
 * y are carried over, and hp starts at maxhp. The call may add keys to the caller's map.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "mapgen/mobmaker.h"
#include "fresh_fixture.h"

namespace {

struct kindrow {
    int type;
    const char* name;
    int level, xp, maxhp, atk, def;
};

using Mobmaker = Fresh;

TEST_F(Mobmaker, KindTable) {
    const kindrow rows[] = {
        {1, "cakey", 1, 3, 4, 1, 0},   {2, "scorp", 2, 6, 2, 2, 2},
        {3, "ghost", 3, 10, 5, 2, 5},  {4, "fdisk", 4, 25, 15, 3, 2},
        {5, "gking", 5, 100, 30, 3, 3}, {0, "???", 1, 3, 3, 1, 0},
        {6, "???", 1, 3, 3, 1, 0},     {-1, "???", 1, 3, 3, 1, 0},
    };
    for (const kindrow& k : rows) {
        std::map<std::string, int> desc{{"x", 4}, {"y", 9}, {"type", k.type}};
        mob m = mobmaker::make(desc);
        SCOPED_TRACE(k.type);
        EXPECT_EQ(m.x, 4);
        EXPECT_EQ(m.y, 9);
        EXPECT_EQ(m.type, k.type);
        EXPECT_EQ(m.name, k.name);
        EXPECT_EQ(m.level, k.level);
        EXPECT_EQ(m.xp, k.xp);
        EXPECT_EQ(m.maxhp, k.maxhp);
        EXPECT_EQ(m.hp, k.maxhp);
        EXPECT_EQ(m.atk, k.atk);
        EXPECT_EQ(m.def, k.def);
    }
}

TEST_F(Mobmaker, MissingKeysAreInsertedAsZero) {
    std::map<std::string, int> desc{{"x", 4}};
    mob m = mobmaker::make(desc);
    EXPECT_EQ(m.name, "???");
    EXPECT_EQ(m.hp, 3);
    EXPECT_EQ(m.maxhp, 3);
    EXPECT_EQ(m.x, 4);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(desc, (std::map<std::string, int>{{"x", 4}, {"y", 0}, {"type", 0}}));
}

}  // namespace
