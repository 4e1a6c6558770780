#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "../tools/floorcheck.h"
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "base/cards.h"
#include "rules/reach.h"
#include "support.h"
#include "fresh_fixture.h"

namespace {

const char* const USAGE =
    "usage: cota-map NAME [FLOOR ...] | cota-map --seed N [FLOOR ...] | cota-map --sweep [FROM TO]\n";

std::string cota_map() { return bin_dir() + "/cota-map"; }

// What the game itself prints for these floors.
std::string game_pictures(int seed, const std::vector<int>& floors) {
    std::stringstream out;
    floorcheck::coutto to(out.rdbuf());
    for (int f : floors) boxmap::buildmap(seed, f);
    return out.str();
}

using CotaMap = Fresh;

TEST_F(CotaMap, PrintsTheSeedLineAndTheGamesPictures) {
    int status = -1;
    std::string out = run_command(cota_map() + " hero 3 7", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "seed: hero  3115\n" + game_pictures(3115, {3, 7}));

    out = run_command(cota_map() + " --seed -4793", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, game_pictures(-4793, {1}));
}

// With --kinds each creature of the game's picture shows its kind: "@" the
// start, the digit of the kind a monster; the seed line and the tiles stay.
TEST_F(CotaMap, KindsMarkEveryCreatureOfTheGamesPicture) {
    for (int floor : {2, 7}) {
        int status = -1;
        std::string out = run_command(cota_map() + " --kinds hero " + std::to_string(floor), &status);
        EXPECT_EQ(status, 0);
        std::string want = "seed: hero  3115\n" + game_pictures(3115, {floor});
        ASSERT_EQ(out.size(), want.size());
        const size_t line = 2 * boxmap::width + 1;
        const size_t top = want.find('\n') + 1;
        int marked = 0;
        for (const auto& desc : boxmap::gmobs) {
            size_t at = top + desc.at("y") * line + 2 * desc.at("x");
            int type = desc.at("type");
            EXPECT_EQ(out[at], type == -1 ? '@' : static_cast<char>('0' + type)) << floor;
            EXPECT_EQ(want[at], '*');
            want[at] = out[at];
            marked++;
        }
        EXPECT_GE(marked, 2);
        EXPECT_EQ(out, want) << floor;
    }
    int status = -1;
    EXPECT_EQ(run_command(cota_map() + " --kinds 2>/dev/null", &status), "");
    EXPECT_EQ(status, 2);
}

// The golden file is cota-map's output with the kinds marked for each name
// whose seed line it holds, floors 1 to 12, under two header lines.
// One line per floor on what a walk from the start gets to: hero's first room
// is sealed, its second floor can be crossed, rogue meets the Ash Tyrant on
// floor 7; a raw seed has no seed line.
TEST_F(CotaMap, ReachSaysWhatAWalkFromTheStartGetsTo) {
    int status = -1;
    EXPECT_EQ(run_command(cota_map() + " --reach hero 1 2", &status),
              "seed: hero  3115\n"
              "floor 1: ladder out of reach; in reach: chests 0, unlit braziers 0, lit braziers 0, "
              "monsters 0, cells 24; a dead end without a spade\n"
              "floor 2: ladder in reach; in reach: chests 5, unlit braziers 1, lit braziers 0, "
              "monsters 12, cells 266\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_command(cota_map() + " --reach rogue 7"),
              "seed: rogue  4026\n"
              "floor 7: the Ash Tyrant in reach; in reach: chests 0, unlit braziers 0, lit braziers 0, "
              "monsters 1, cells 64\n");
    EXPECT_EQ(run_command(cota_map() + " --reach --seed -7"),
              "floor 1: ladder out of reach; in reach: chests 1, unlit braziers 1, lit braziers 0, "
              "monsters 6, cells 153\n");
}

// The sweep's figures stay as they were, each followed by the count of floors
// whose way on is out of reach, as the game's own reach finds them.
TEST_F(CotaMap, SweepCountsTheFloorsWhoseLadderIsOutOfReach) {
    int status = -1;
    std::istringstream out(run_command(cota_map() + " --sweep -100 100", &status));
    EXPECT_EQ(status, 0);
    long unreached = 0, stuck = 0;
    for (int s = -100; s <= 100; s++) {
        {
            floorcheck::nullbuf sink;
            floorcheck::coutto quiet(&sink);
            boxmap::buildmap(s, 1);
        }
        reach::reached r = walk::floor_reach();
        unreached += !reach::way_on(r);
        stuck += reach::dead_end_of(r, {CARD_HEART});
    }
    ASSERT_GT(unreached, stuck);
    ASSERT_GT(stuck, 0);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("floor 1 of seeds -100..100: 201 floors (0 boss floors), 0 broken, ", 0), 0u);
    EXPECT_EQ(lines[1], "floor 1 of seeds -100..100: " + std::to_string(unreached) +
                            " floors with the way on out of reach on foot, " + std::to_string(stuck) +
                            " of them with no chest or unlit brazier in reach either");
    EXPECT_EQ(lines[2].rfind("floors 1..30 of 2000 names: 60000 floors (", 0), 0u);
    EXPECT_EQ(lines[3].rfind("floors 1..30 of 2000 names: ", 0), 0u);
    EXPECT_NE(lines[3].find(" floors with the way on out of reach on foot, "), std::string::npos);
}

TEST_F(CotaMap, MatchesTheGoldenFloors) {
    std::ifstream in(source_dir() + "/tests/golden/floors.txt");
    ASSERT_TRUE(in) << "tests/golden/floors.txt missing";
    std::vector<std::string> names;
    std::string golden, line;
    while (std::getline(in, line)) {
        if (line.rfind("//", 0) == 0) continue;
        if (line.rfind("seed: ", 0) == 0) names.push_back(line.substr(6, line.find(' ', 6) - 6));
        golden += line + "\n";
    }
    ASSERT_FALSE(names.empty());
    std::string out;
    for (const std::string& name : names)
        out += run_command(cota_map() + " --kinds " + name + " 1 2 3 4 5 6 7 8 9 10 11 12");
    if (out == golden) return;
    // Name the first line that differs rather than dumping both files.
    std::istringstream got(out), want(golden);
    std::string g, w;
    int n = 0;
    while (std::getline(want, w)) {
        n++;
        if (!std::getline(got, g) || g != w) break;
    }
    ADD_FAILURE() << "floors differ from tests/golden/floors.txt at output line " << n << ":\n want '"
                  << w << "'\n got  '" << g << "'\nafter a deliberate change run scripts/update-golden.sh";
}

TEST_F(CotaMap, BadArgumentsGiveStatusTwoAndTheUsageLine) {
    const char* bad[] = {
        "",           "hero 0",      "hero -1",     "hero 1.5", "hero x",   "hero 2 +",
        "hero 1 2x",  "--seed",      "--seed x",    "--seed 1 0", "--frob", "--sweep 1",
        "--sweep 5 1", "hero 99999999999", "--reach", "--reach hero 0", "--reach --kinds hero",
        "--kinds --reach hero", "--reach --sweep", "--reach --seed",
    };
    for (const char* args : bad) {
        int status = -1;
        std::string err = run_command(cota_map() + " " + args + " 2>&1 >/dev/null", &status);
        EXPECT_EQ(status, 2) << args;
        EXPECT_EQ(err, USAGE) << args;
        EXPECT_EQ(run_command(cota_map() + " " + args + " 2>/dev/null"), "") << args;
    }
}

TEST_F(CotaMap, HelpGoesToStandardOutput) {
    int status = -1;
    std::string out = run_command(cota_map() + " --help 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind(USAGE, 0), 0u) << out;
}

}  // namespace

TEST_F(CotaMap, AnOutputThatCannotBeWrittenGivesStatusOneAndTheReason) {
    const struct {
        const char* redirect;  // standard error to the pipe, standard output elsewhere
        const char* reason;
    } cases[] = {
        {" 2>&1 >/dev/full", "No space left on device"},
        {" 2>&1 >&-", "Bad file descriptor"},
    };
    for (const char* args : {" hero 1 2", " --seed 7", " --help"}) {
        for (const auto& c : cases) {
            int status = -1;
            std::string err = run_command(cota_map() + args + c.redirect, &status);
            EXPECT_EQ(status, 1) << args << c.redirect;
            EXPECT_EQ(err, std::string("cota-map: write error: ") + c.reason + "\n") << args << c.redirect;
        }
    }
}
