/*
 * Plays single turns on small hand-drawn maps and checks what they leave behind. A test draws the
 * map, places the player and fills gmobs, then passes a key token to playeraction, which returns 1
 * when the turn counted and 0 when it did not. The outcome is read back from shared globals:
 * positions, hit points, movecount, combat_log, gtexts, effects, fog and the scene stack. Because
 * that state is shared, the table-driven tests that change it call SetUp again for each row.
 */
#include "fixture.h"

using namespace action;

// Adds nothing to World; it gives these tests a suite name of their own.
class Turn : public World {};

TEST_F(Turn, CollisionTable) {
    // Rows are y and characters are x, both from 0, so 'j' is at (0, 1) and 'C' at (6, 0).
    set_map({
        "#.,/%iC",
        "jc ?...",
    }, FOG_UNEXPLORED);
    place_player(4, 1);
    gmobs.push_back(monster(5, 1));
    // collision does not look at hit points: a monster at 0 hp keeps its cell occupied until it is
    // taken out of gmobs.
    mob dead = monster(6, 1);
    dead.hp = 0;
    gmobs.push_back(dead);
    // This is the cell of the closed chest 'C'. The tile's action outranks the monster standing
    // there, so COLLISION_ACTIONBLOCK is expected and not COLLISION_MOB.
    gmobs.push_back(monster(6, 0));  // on an action tile

    struct Case { int x, y, want; const char* what; };
    // The map is 7 wide and 2 high, so the valid cells run from (0, 0) to (6, 1); the first four
    // rows step just one past each edge.
    const Case cases[] = {
        {-1, 0, COLLISION_BLOCKED, "left of the map"},
        {0, -1, COLLISION_BLOCKED, "above the map"},
        {7, 0, COLLISION_BLOCKED, "right of the map"},
        {0, 2, COLLISION_BLOCKED, "below the map"},
        {0, 0, COLLISION_BLOCKED, "wall"},
        {1, 0, COLLISION_FREE, "room floor"},
        {2, 0, COLLISION_FREE, "corridor"},
        {3, 0, COLLISION_FREE, "door"},
        {4, 0, COLLISION_ACTIONBLOCK, "ladder"},
        {5, 0, COLLISION_ACTIONBLOCK, "unlit brazier"},
        {6, 0, COLLISION_ACTIONBLOCK, "closed chest, even under a monster"},
        {0, 1, COLLISION_ACTIONBLOCK, "lit brazier"},
        {1, 1, COLLISION_BLOCKED, "opened chest"},
        {2, 1, COLLISION_BLOCKED, "void"},
        {3, 1, COLLISION_BLOCKED, "unknown tile"},
        {4, 1, COLLISION_PLAYER, "the player"},
        {5, 1, COLLISION_MOB, "a monster"},
        {6, 1, COLLISION_MOB, "a dead monster still in the list"},
    };
    for (const Case& c : cases) EXPECT_EQ(collision(c.x, c.y), c.want) << c.what;

    // A monster sharing the player's cell is found first.
    gmobs.push_back(monster(4, 1));
    EXPECT_EQ(collision(4, 1), COLLISION_MOB);
}

// No map is set, so even the origin is out of bounds, and there is no row to read a tile from.
TEST_F(Turn, CollisionOnEmptyMapIsBlocked) {
    EXPECT_EQ(collision(0, 0), COLLISION_BLOCKED);
}

TEST_F(Turn, FindmobPrefersFirstMonsterThenPlayer) {
    set_map(walled_room(6, 6), FOG_UNEXPLORED);
    place_player(2, 2);
    gmobs.push_back(monster(3, 3, 4, 1, 0, 1, 3, "first"));
    gmobs.push_back(monster(3, 3, 4, 1, 0, 1, 3, "second"));
    gmobs.push_back(monster(2, 2, 4, 1, 0, 1, 3, "under"));
    ASSERT_NE(findmob(3, 3), nullptr);
    // Results are compared by address, because the two monsters at (3, 3) have the same numbers
    // and only identity shows which was found.
    EXPECT_EQ(findmob(3, 3), &gmobs[0]);
    EXPECT_EQ(findmob(2, 2), &gmobs[2]);
    gmobs.pop_back();
    // With "under" gone from the list, the same cell now falls through to the player.
    EXPECT_EQ(findmob(2, 2), &playermob);
    EXPECT_EQ(findmob(4, 4), nullptr);
    EXPECT_EQ(findmob(-30, 99), nullptr);
}

TEST_F(Turn, ArrowKeysMoveOneCell) {
    struct Case { const char* key; int dx, dy; };
    const Case cases[] = {{"^l", -1, 0}, {"^r", 1, 0}, {"^u", 0, -1}, {"^d", 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        set_map(walled_room(9, 9), FOG_UNEXPLORED);
        place_player(4, 4);
        // Leftovers from an earlier turn. The step itself adds none, so empty lists afterwards
        // show that a turn clears them.
        gtexts.push_back({1, 1, 0, "9"});
        effects.push_back(mob());
        EXPECT_EQ(playeraction(c.key), 1) << c.key;
        EXPECT_EQ(playermob.x, 4 + c.dx) << c.key;
        EXPECT_EQ(playermob.y, 4 + c.dy) << c.key;
        EXPECT_EQ(movecount, 1) << c.key;
        EXPECT_TRUE(gtexts.empty()) << c.key;
        EXPECT_TRUE(effects.empty()) << c.key;
        // The fog is indexed row first, [y][x]. It began unexplored, so a visible cell here means
        // the turn updated it.
        EXPECT_EQ(fogofwar[4 + c.dy][4 + c.dx], FOG_VISIBLE) << c.key;
    }
}

TEST_F(Turn, BlockedMovesChangeNothing) {
    // Row 2 is open on the right, so from (4, 2) the key "^r" aims at x = 5, past the edge,
    // without meeting a wall first.
    const std::vector<std::string> rows = {
        "#####",
        "#c. #",
        "#....",
        "#####",
    };
    struct Case { int x, y; const char* key; const char* what; };
    const Case cases[] = {
        {1, 2, "^l", "wall"},
        {2, 1, "^l", "opened chest"},
        {2, 1, "^r", "void"},
        {4, 2, "^r", "map edge"},
        {2, 2, "q", "unknown key"},
        {2, 2, "", "no key"},
    };
    for (const Case& c : cases) {
        SetUp();
        set_map(rows, FOG_UNEXPLORED);
        place_player(c.x, c.y);
        // Stands next to the player in the map edge, unknown key and no key rows. Had a turn
        // passed there, it could have struck, and the log would not stay empty.
        gmobs.push_back(monster(3, 2));
        gtexts.push_back({3, 2, 0, "5"});
        effects.push_back(mob());
        // A copy taken before the key, so that a change to any cell of the fog shows up in the
        // comparison.
        const auto fog = fogofwar;
        EXPECT_EQ(playeraction(c.key), 0) << c.what;
        EXPECT_EQ(playermob.x, c.x) << c.what;
        EXPECT_EQ(playermob.y, c.y) << c.what;
        EXPECT_EQ(movecount, 0) << c.what;
        EXPECT_EQ(gtexts.size(), 1u) << c.what;
        EXPECT_EQ(effects.size(), 1u) << c.what;
        EXPECT_EQ(fogofwar, fog) << c.what;
        EXPECT_TRUE(combat_log.empty()) << c.what;
        EXPECT_EQ(gmobs[0].x, 3) << c.what;
    }
}

TEST_F(Turn, WaitPassesATurnInPlace) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    // Two cells below the player: too far for a blow, so it spends its turn stepping from y = 6 to
    // y = 5.
    gmobs.push_back(monster(4, 6));
    gtexts.push_back({1, 1, 0, "9"});
    EXPECT_EQ(playeraction("z"), 1);
    EXPECT_EQ(playermob.x, 4);
    EXPECT_EQ(playermob.y, 4);
    EXPECT_EQ(movecount, 1);
    EXPECT_TRUE(gtexts.empty());
    EXPECT_EQ(gmobs[0].y, 5);  // the monster closed in
}

TEST_F(Turn, SpellKeyOpensTheMenuWithoutATurn) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    // Returns 0 although something happened: opening the menu pushes a scene but costs no turn.
    EXPECT_EQ(playeraction("s"), 0);
    EXPECT_EQ(movecount, 0);
    ASSERT_FALSE(scene::scenestack.empty());
    EXPECT_EQ(scene::scenestack.back(), scene::SPELLMENU);
}

TEST_F(Turn, BumpAttacksAndTheMonsterStrikesBack) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    playermob.atk = 3;
    // 10 hp, attack 2, defence 1. The player's attack of 3 less 1 takes 2 hp (10 to 8), and the
    // answer takes 2 from the player (20 to 18).
    gmobs.push_back(monster(5, 4, 10, 2, 1));
    EXPECT_EQ(playeraction("^r"), 1);
    EXPECT_EQ(playermob.x, 4);
    EXPECT_EQ(gmobs[0].hp, 8);
    EXPECT_EQ(playermob.hp, 18);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"bob hits cakey: -2", "cakey hits bob: -2"}));
    ASSERT_EQ(gtexts.size(), 2u);
    // One text per blow, placed on whoever was hit and in the order of the blows: the monster at x
    // = 5, then the player at x = 4.
    EXPECT_EQ(gtexts[0].x, 5);
    EXPECT_EQ(gtexts[0].text, "2");
    EXPECT_EQ(gtexts[1].x, 4);
}

TEST_F(Turn, MonsterKilledByTheBlowStillStrikesBack) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    // With 1 hp it falls to the first blow, but the dead are removed only after the monsters have
    // acted. So it still hits for 1 (20 to 19), and then its death is logged and pays 3 xp.
    gmobs.push_back(monster(4, 3, 1));
    EXPECT_EQ(playeraction("^u"), 1);
    EXPECT_EQ(playermob.y, 4);  // a kill never moves the player
    EXPECT_TRUE(gmobs.empty());
    EXPECT_EQ(playermob.hp, 19);
    EXPECT_EQ(playermob.xp, 3);
    EXPECT_EQ(log_texts(),
              (std::vector<std::string>{"bob hits cakey: -1", "cakey hits bob: -1", "cakey died. +3xp"}));
}

// A blow that kills clamps the hit points at 0 and fades to the title; one
// that leaves a point changes no scene.
TEST_F(Turn, PlayerDeathFadesToTheTitle) {
    struct Case { int atk, hp; std::vector<int> stack; };
    // The player has 2 hp: an attack of 7 would give -5 and is clamped to 0, while an attack of 1
    // leaves 1.
    const Case cases[] = {
        {7, 0, {scene::GAME, scene::FADEBLACK}},
        {1, 1, {scene::GAME}},
    };
    for (const Case& c : cases) {
        SetUp();
        set_map(walled_room(9, 9), FOG_UNEXPLORED);
        place_player(4, 4);
        playermob.hp = 2;
        gmobs.push_back(monster(5, 4, 4, c.atk));
        EXPECT_EQ(playeraction("z"), 1);
        EXPECT_EQ(playermob.hp, c.hp) << c.atk;
        EXPECT_EQ(movecount, 1) << c.atk;
        EXPECT_EQ(scene::scenestack, c.stack) << c.atk;
        if (c.hp == 0) {
            EXPECT_EQ(fadeblack::mdir, 1);
            EXPECT_EQ(fadeblack::callback, &callback_gototitle);
        }
    }
}

TEST_F(Turn, BossAndPlayerDyingTogetherRequestVictoryThenDeath) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    playermob.hp = 2;
    mob king = boss(5, 4);
    // One blow is enough to kill the king, yet it strikes back in the same turn, so victory and
    // death are both asked for.
    king.hp = 1;
    king.atk = 10;  // deadly even after the level gained from the kill
    gmobs.push_back(king);
    EXPECT_EQ(playeraction("^r"), 1);
    EXPECT_EQ(playermob.hp, 0);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"bob hits gking: -1", "gking hits bob: -10",
                                                     "gking died. +100xp", "LEVEL UP!"}));
    // The death's request, the later one, takes the victory's fade over:
    // one fade, ending on the title, and nothing left behind on the stack.
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::FADEBLACK}));
    EXPECT_EQ(fadeblack::callback, &callback_gototitle);
    // No main loop runs here, so the fade is stepped by hand; 64 steps are enough for it to end
    // and call its callback.
    for (int i = 0; i < 64; i++) fadeblack::step("");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(Turn, DeathWhileLightingABrazierTakesTheOfferAway) {
    std::vector<std::string> rows = walled_room(9, 9);
    // Indexed [y][x], so the brazier is at (5, 4), just right of the player.
    rows[4][5] = 'i';
    set_map(rows, FOG_UNEXPLORED);
    place_player(4, 4);
    playermob.hp = 1;
    // Directly below the player. Lighting the brazier takes a turn, so this monster then deals 3
    // to a player with 1 hp, after the card offer is already on the stack.
    gmobs.push_back(monster(4, 5, 4, 3));
    EXPECT_EQ(playeraction("^r"), 1);
    EXPECT_EQ(gmap[4][5], 'j');
    EXPECT_EQ(scene::scenestack, (std::vector<int>{scene::GAME, scene::CARDPICKER, scene::FADEBLACK}));
    for (int i = 0; i < 64; i++) fadeblack::step("");
    // The offer died with the player: the next game must not find it.
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(Turn, ChestOpensInPlaceThenBlocks) {
    set_map({
        "#####",
        "#.C.#",
        "#####",
    }, FOG_UNEXPLORED);
    place_player(1, 1);
    EXPECT_EQ(playeraction("^r"), 1);
    EXPECT_EQ(playermob.x, 1);
    EXPECT_EQ(gmap[1][2], 'c');
    std::vector<std::string> lines = log_texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "opened a chest");
    // The item may vary, so only the start of the line is fixed.
    EXPECT_TRUE(lines[1].rfind("you got ", 0) == 0) << lines[1];
    EXPECT_EQ(combat_log[0].first, combat_log[1].first);
    // The tile is now 'c', which blocks like a wall, so the second bump costs no turn and
    // movecount stays at 1.
    EXPECT_EQ(playeraction("^r"), 0);
    EXPECT_EQ(movecount, 1);
}

TEST_F(Turn, UnlitBrazierLightsAndOffersACard) {
    set_map({
        "#####",
        "#.i.#",
        "#####",
    }, FOG_UNEXPLORED);
    place_player(1, 1);
    EXPECT_EQ(playeraction("^r"), 1);
    EXPECT_EQ(gmap[1][2], 'j');
    EXPECT_EQ(playermob.x, 1);
    EXPECT_EQ(movecount, 1);
    // Unlike a chest, a brazier writes nothing to the log; its result is the new tile and the card
    // scene.
    EXPECT_TRUE(combat_log.empty());
    ASSERT_FALSE(scene::scenestack.empty());
    EXPECT_EQ(scene::scenestack.back(), scene::CARDPICKER);
}

TEST_F(Turn, UnknownActionBlockIsReportedOnStdout) {
    set_map({".#"}, FOG_UNEXPLORED);
    testing::internal::CaptureStdout();
    // Called directly, since a wall counts as blocked and a move into it ends before any action.
    doactionblock(1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "unknown action block: #\n");
    EXPECT_EQ(gmap[0], ".#");
    EXPECT_TRUE(combat_log.empty());
}

TEST_F(Turn, BackToTitleLeavesTheGame) {
    // Run without a fade: the callback itself must take GAME off the stack and put TITLE on it
    // once.
    callback_gototitle();
    EXPECT_EQ(count_scene(scene::GAME), 0);
    EXPECT_EQ(count_scene(scene::TITLE), 1);
}
