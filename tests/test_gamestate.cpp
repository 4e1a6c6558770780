/*
 * Checks what a new game, a descent and a rest reset and what they keep. The NewGame fixture names
 * the player "abc", which yields seed 600; start_game() derives the seed, applies the cheats and
 * builds floor 1. Because a floor depends only on seed and floor number, the tests call
 * boxmap::buildmap() again with the same pair and compare its output with the live gmap, gmobs and
 * player position. Values to compare are copied before the step that may change them.
 */
#include <cstdlib>
#include "fixture.h"
#include "mapgen/boxmap.h"
#include "mapgen/mobmaker.h"
#include "fresh_fixture.h"

using namespace action;

using Seed = Fresh;

// The key is the name in lower case with other than letters and digits dropped, cut to eight
// characters, so "Abc" and "a-b c!" share the seed of "abc". Seeds can be negative, as "007"
// shows.
TEST_F(Seed, NameToSeedAndItsLine) {
    struct Case { const char* name; const char* key; int seed; };
    const Case cases[] = {
        {"abc", "abc", 600},       {"Abc", "abc", 600},          {"hero", "hero", 3115},
        {"Hero12", "hero12", 3022}, {"abcdefghij", "abcdefgh", 630}, {"007", "007", -13700},
        {"", "", 0},               {"a-b c!", "abc", 600},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        int got = stringtoseed(c.name);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.seed) << c.name;
        EXPECT_EQ(out, std::string("seed: ") + c.key + "  " + std::to_string(c.seed) + "\n") << c.name;
    }
}

class NewGame : public World {
protected:
    void SetUp() override {
        World::SetUp();
        playermob.name = "abc";
        // Emptied so that a test can compare the whole stack with what start_game() pushes.
        scene::scenestack.clear();
    }
    // The cell of the first `tile` in gmap, scanning rows from the top.
    static bool find(char tile, int* x, int* y) {
        for (size_t r = 0; r < gmap.size(); r++) {
            size_t c = gmap[r].find(tile);
            if (c != std::string::npos) {
                *x = static_cast<int>(c);
                *y = static_cast<int>(r);
                return true;
            }
        }
        // The outputs are left unset here, so callers must check the result before using them.
        return false;
    }
    // A free neighbour of (x, y) and the key that steps from it onto (x, y).
    static bool free_neighbour(int x, int y, int* nx, int* ny, std::string* key) {
        struct Step { int dx, dy; const char* key; };
        // Each key is the opposite of its offset: from the cell on the left (dx = -1) the player
        // has to walk right.
        const Step steps[] = {{-1, 0, "^r"}, {1, 0, "^l"}, {0, -1, "^d"}, {0, 1, "^u"}};
        for (const Step& s : steps) {
            if (collision(x + s.dx, y + s.dy) != COLLISION_FREE) continue;
            *nx = x + s.dx;
            *ny = y + s.dy;
            *key = s.key;
            return true;
        }
        return false;
    }
    // Every seen cell lies in the spotlight of the player's cell.
    static void expect_only_spotlight_seen() {
        ASSERT_EQ(fogofwar.size(), gmap.size());
        ASSERT_FALSE(fogofwar.empty());
        EXPECT_EQ(fogofwar[0].size(), gmap[0].size());
        EXPECT_EQ(fogofwar[playermob.y][playermob.x], FOG_VISIBLE);
        for (int y = 0; y < static_cast<int>(fogofwar.size()); y++)
            for (int x = 0; x < static_cast<int>(fogofwar[y].size()); x++)
                if (fogofwar[y][x] != FOG_UNEXPLORED) {
                    // 4 is the radius of the spotlight with its remembered rim. A seen cell
                    // farther away would be left over from another floor or position.
                    EXPECT_LE(std::abs(x - playermob.x) + std::abs(y - playermob.y), 4) << x << "," << y;
                }
    }
};

TEST_F(NewGame, CheatsAreWholeWordsAndAddUp) {
    struct Case { std::vector<std::string> words; int maxhp, atk, def, floor; std::string lines; };
    // power5 adds 20 to maxhp and 5 each to atk and def; level5 sets the starting floor. The
    // fourth case lists level5 first but expects power5's line first: the order of the output is
    // fixed and does not follow the words.
    const Case cases[] = {
        {{}, 20, 1, 0, 1, ""},
        {{"power5"}, 40, 6, 5, 1, "enabling cheat: power5\n"},
        {{"level5"}, 20, 1, 0, 5, "enabling cheat: level5\n"},
        {{"level5", "power5"}, 40, 6, 5, 5, "enabling cheat: power5\nenabling cheat: level5\n"},
        {{"power50", "xlevel5", "Power5", "level"}, 20, 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        cheats = {"./cota"};
        cheats.insert(cheats.end(), c.words.begin(), c.words.end());
        testing::internal::CaptureStdout();
        start_game();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(playermob.maxhp, c.maxhp);
        EXPECT_EQ(playermob.hp, c.maxhp);
        EXPECT_EQ(playermob.atk, c.atk);
        EXPECT_EQ(playermob.def, c.def);
        EXPECT_EQ(dungeon_floor, c.floor);
        std::string cheatlines;
        size_t pos = 0;
        // start_game() prints other lines too, such as the seed, so only the cheat lines are
        // gathered, each with its newline, and the search resumes at the end of the last one.
        while ((pos = out.find("enabling cheat: ", pos)) != std::string::npos) {
            size_t end = out.find('\n', pos);
            cheatlines += out.substr(pos, end + 1 - pos);
            pos = end;
        }
        EXPECT_EQ(cheatlines, c.lines);
        EXPECT_NE(out.find("seed: abc  600\n"), std::string::npos);
    }
}

TEST_F(NewGame, StartResetsThePreviousGame) {
    // Every figure is set to something a fresh game does not have, so a value that was not reset
    // shows up.
    playermob.level = 4;
    playermob.xp = 33;
    playermob.atk = 4;
    playermob.def = 3;
    movecount = 250;
    dungeon_floor = 6;
    seed = 1;
    combatlog("old line");
    // The last spell of the previous game: a flame and its number.
    action::dofireball(playermob.x + 1, playermob.y);
    gtexts.push_back({playermob.x + 1, playermob.y, 0, "4"});
    start_game();
    EXPECT_EQ(playermob.name, "abc");
    EXPECT_EQ(playermob.level, 1);
    EXPECT_EQ(playermob.xp, 0);
    EXPECT_EQ(playermob.atk, 1);
    EXPECT_EQ(playermob.def, 0);
    EXPECT_EQ(playermob.hp, 20);
    EXPECT_EQ(movecount, 0);
    EXPECT_EQ(dungeon_floor, 1);
    // Worked out again from the name, which is why the name is the one thing of the player's that
    // has to survive.
    EXPECT_EQ(seed, 600);
    EXPECT_TRUE(combat_log.empty());
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(gtexts.empty());
    EXPECT_EQ(cards::deck, std::vector<int>{1});
    EXPECT_EQ(cards::hand, std::vector<int>{1});
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::FADEBLACK}));
    EXPECT_EQ(fadeblack::mdir, -1);
}

// The tests below run the floor generator.

TEST_F(NewGame, FirstFloorFromTheGenerator) {
    start_game();
    std::vector<mob> placed = gmobs;
    int px = playermob.x, py = playermob.y;
    boxmap::buildmap(600, 1);
    ASSERT_FALSE(boxmap::gmobs.empty());
    // The generator's first entry, of type -1, is the player's start and not a monster. The live
    // gmobs leaves it out, hence the + 1 in the size check and in the index below.
    EXPECT_EQ(boxmap::gmobs[0]["type"], -1);
    EXPECT_EQ(px, boxmap::gmobs[0]["x"]);
    EXPECT_EQ(py, boxmap::gmobs[0]["y"]);
    EXPECT_EQ(gmap, boxmap::gmap);
    ASSERT_EQ(placed.size() + 1, boxmap::gmobs.size());
    for (size_t i = 0; i < placed.size(); i++) {
        mob want = mobmaker::make(boxmap::gmobs[i + 1]);
        EXPECT_EQ(placed[i].x, want.x);
        EXPECT_EQ(placed[i].y, want.y);
        EXPECT_EQ(placed[i].name, want.name);
        EXPECT_EQ(placed[i].hp, want.hp);
    }
    expect_only_spotlight_seen();
}

// A new floor and a rest both drop the numbers but keep the flames, the log,
// the move count and the player's figures.
TEST_F(NewGame, FloorChangesKeepFlamesLogMovesAndFigures) {
    start_game();
    for (int flag : {1, 0}) {
        effects.assign(2, mob());
        gtexts.push_back({1, 1, 0, "3"});
        combatlog("kept");
        // Taken in each round after the new line is added, as the log keeps growing from one round
        // to the next.
        const auto log = combat_log;
        movecount = 17;
        // 7 of 24 is neither full nor the starting value. reset_level() leaves it alone for both
        // flags, so the healing expected in the rest test below has to come from another step of
        // the rest.
        playermob.hp = 7;
        playermob.maxhp = 24;
        playermob.atk = 3;
        playermob.def = 2;
        playermob.level = 2;
        playermob.xp = 5;
        reset_level(flag);
        EXPECT_EQ(effects.size(), 2u) << flag;
        EXPECT_TRUE(gtexts.empty()) << flag;
        EXPECT_EQ(combat_log, log) << flag;
        EXPECT_EQ(movecount, 17) << flag;
        EXPECT_EQ(playermob.hp, 7) << flag;
        EXPECT_EQ(playermob.maxhp, 24) << flag;
        EXPECT_EQ(playermob.atk, 3) << flag;
        EXPECT_EQ(playermob.def, 2) << flag;
        EXPECT_EQ(playermob.level, 2) << flag;
        EXPECT_EQ(playermob.xp, 5) << flag;
    }
}

TEST_F(NewGame, LadderLeadsToTheNextFloorsStart) {
    start_game();
    int lx, ly, nx, ny;
    std::string key;
    ASSERT_TRUE(find('%', &lx, &ly));
    ASSERT_TRUE(free_neighbour(lx, ly, &nx, &ny, &key));
    place_player(nx, ny);
    gtexts.push_back({1, 1, 0, "3"});
    EXPECT_EQ(playeraction(key), 1);
    EXPECT_EQ(dungeon_floor, 2);
    // start_game() set the count to 0, and the step onto the ladder counts as one move.
    EXPECT_EQ(movecount, 1);
    // First in the log because start_game() emptied it; blows from the new floor's monsters may
    // follow within the same turn.
    EXPECT_EQ(log_texts()[0], "descended the ladder");
    // The old floor's number is gone; the only ones left are this turn's
    // blows on the player.
    for (const gtext& t : gtexts) {
        EXPECT_EQ(t.x, playermob.x);
        EXPECT_EQ(t.y, playermob.y);
    }
    int px = playermob.x, py = playermob.y;
    std::vector<std::string> floor2 = gmap;
    // The seed stays 600 for the whole game; only the floor number changes.
    boxmap::buildmap(600, 2);
    EXPECT_EQ(floor2, boxmap::gmap);
    EXPECT_EQ(px, boxmap::gmobs[0]["x"]);
    EXPECT_EQ(py, boxmap::gmobs[0]["y"]);
    expect_only_spotlight_seen();
}

TEST_F(NewGame, RestRebuildsTheFloorAndKeepsWhatThePlayerChanged) {
    start_game();
    int cx, cy, bx, by, nx, ny;
    std::string key;
    ASSERT_TRUE(find('C', &cx, &cy));
    ASSERT_TRUE(find('i', &bx, &by));
    ASSERT_TRUE(free_neighbour(bx, by, &nx, &ny, &key));

    // Opens the chest directly, without walking there: 'C' becomes 'c'. With the brazier's 'i'
    // turned to 'j' below, the map now differs from the generated one in two cells that the rest
    // must preserve.
    doactionblock(cx, cy);
    ASSERT_EQ(gmap[cy][cx], 'c');
    // The player stands beside the brazier, so the same key acts on it twice without moving: the
    // first press lights it, the second rests.
    place_player(nx, ny);
    revealfog();
    ASSERT_EQ(playeraction(key), 1);  // lights the brazier
    ASSERT_EQ(gmap[by][bx], 'j');
    // Drops whatever scene lighting the brazier put on top, so that the one checked at the end
    // comes from the rest.
    scene::scenestack = {scene::GAME};

    // Monsters of the floor as generated, before any harm.
    boxmap::buildmap(600, 1);
    std::vector<mob> generated;
    for (size_t i = 1; i < boxmap::gmobs.size(); i++) generated.push_back(mobmaker::make(boxmap::gmobs[i]));
    // One monster is removed and the next one wounded, so at least two are needed. The rest has to
    // bring back the first and heal the second.
    ASSERT_GE(gmobs.size(), 2u);
    gmobs.erase(gmobs.begin());
    gmobs[0].hp = 1;
    playermob.hp = 5;
    // Disturbs the cards as well, so that the hand of {1} expected below has to be dealt by the
    // rest.
    cards::playdeck.clear();
    cards::remake_hand();
    const auto fog = fogofwar;
    const auto map = gmap;

    ASSERT_EQ(playeraction(key), 1);  // rests at it
    EXPECT_EQ(playermob.x, nx);
    EXPECT_EQ(playermob.y, ny);
    EXPECT_EQ(gmap, map);
    EXPECT_EQ(fogofwar, fog);
    EXPECT_EQ(playermob.hp, playermob.maxhp);
    EXPECT_EQ(cards::hand, std::vector<int>{1});
    ASSERT_EQ(gmobs.size(), generated.size());
    for (size_t i = 0; i < gmobs.size(); i++) {
        // Exact starting cells, together with the player's full hp above, mean that no monster
        // gets to step or strike after the floor is rebuilt in this turn.
        EXPECT_EQ(gmobs[i].x, generated[i].x) << i;
        EXPECT_EQ(gmobs[i].y, generated[i].y) << i;
        EXPECT_EQ(gmobs[i].hp, generated[i].maxhp) << i;
    }
    EXPECT_EQ(log_texts().back(), "brazier: reset level");
    ASSERT_FALSE(scene::scenestack.empty());
    EXPECT_EQ(scene::scenestack.back(), scene::FADEWHITE);
}
