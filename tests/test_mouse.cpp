// The mouse as the main loop hands it on: clicks that walk, bump, play and
// take cards, the travel's path and what stops it, the wheel in the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/display.h"
#include "draw/labels.h"
#include "fresh_fixture.h"
#include "input/keymap.h"
#include "input/mouse_internal.h"
#include "mainloop.h"
#include "playdriver.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/world.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/loghistory_internal.h"
#include "scenes/scenes.h"
#include "support.h"

namespace {

struct cell {
    int x, y;
    bool operator==(const cell& o) const { return x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const cell& c) { return os << "(" << c.x << "," << c.y << ")"; }

// An L of corridor: the only way from the top left to the bottom left.
const std::vector<std::string> ELL = {
    "#######",
    "#.....#",
    "#####.#",
    "    #.#",
    "    #.#",
    "#####.#",
    "#.....#",
    "#######",
};

class Mouse : public Fresh {
protected:
    void SetUp() override {
        Fresh::SetUp();
        display::camera = {0, 0, 27, 20};
        scene::scenestack = {scene::GAME};
        cards::clear_deck();
    }
    void place(const std::vector<std::string>& map, int x, int y, char fog = FOG_REMEMBERED) {
        set_map(map, fog);
        playermob.x = x;
        playermob.y = y;
        playermob.hp = playermob.maxhp = 20;
        revealfog();
        display::centercam();  // clear of the status panel, as in play
    }
    // A left click at the middle of a pixel or of a map cell on the screen.
    static int click_at(int px, int py) {
        userinput in;
        in.clicked = in.pressed = 1;
        in.click_x = px;
        in.click_y = py;
        return frame_with(in, 0);
    }
    static int click(int x, int y) {
        return click_at((x - display::camera.x) * 12 + 6, (y - display::camera.y) * 12 + 6);
    }
    static void idle(int n = 1) {
        for (int i = 0; i < n; i++) frame_with(userinput(), 0);
    }
    // Frames until the travel ends (at most `limit`), with every cell the
    // player stood on after a move.
    static std::vector<cell> walk(int limit = 400) {
        std::vector<cell> been;
        for (int i = 0; i < limit && mouse::busy(); i++) {
            int moves = movecount;
            idle();
            if (movecount != moves) been.push_back({playermob.x, playermob.y});
        }
        return been;
    }
    static mob monster(int x, int y) {
        mob m;
        m.x = x, m.y = y;
        m.type = KIND_CAKEY;
        m.name = "cakey";
        m.hp = m.maxhp = 4;
        m.atk = 1;
        return m;
    }
};

}  // namespace

TEST_F(Mouse, TheWayThereRunsOverSeenCellsOnlyAndAroundMonstersInSight) {
    struct row {
        std::vector<std::string> map;
        std::vector<std::string> fog;  // '?' never seen, 'v' in sight, else remembered
        std::vector<cell> monsters;
        cell to;
        const char* first;
    };
    const std::vector<std::string> room = {"#######", "#.....#", "#.....#", "#.....#", "#######"};
    const row rows[] = {
        {room, {}, {}, {4, 1}, "^r"},
        {room, {}, {}, {1, 3}, "^d"},
        {room, {}, {}, {1, 1}, ""},  // where the player stands
        {room, {}, {}, {0, 1}, ""},  // a wall
        {ELL, {}, {}, {1, 6}, "^r"},
        // The way down the left is shorter but has not been seen.
        {room, {"#######", "#.....#", "#?....#", "#.....#", "#######"}, {}, {1, 3}, "^r"},
        // Nor may it lead through a monster in sight; one unseen does not count.
        {room, {"#######", "#.....#", "#v....#", "#.....#", "#######"}, {{1, 2}}, {1, 3}, "^r"},
        {room, {}, {{1, 2}}, {1, 3}, "^d"},
        // A cell never seen is no goal; furniture is, bumped at the end.
        {room, {"#######", "#.....#", "#.....#", "#....?#", "#######"}, {}, {5, 3}, ""},
        {{"#######", "#.....#", "#....C#", "#######"}, {}, {}, {5, 2}, "^r"},
        // Walled off.
        {{"#####", "#.#.#", "#####"}, {}, {}, {3, 1}, ""},
    };
    for (const row& r : rows) {
        set_map(r.map, FOG_REMEMBERED);
        for (size_t y = 0; y < r.fog.size(); y++)
            for (size_t x = 0; x < r.fog[y].size(); x++)
                if (r.fog[y][x] == '?')
                    fogofwar[y][x] = FOG_UNEXPLORED;
                else if (r.fog[y][x] == 'v')
                    fogofwar[y][x] = FOG_VISIBLE;
        gmobs.clear();
        for (const cell& m : r.monsters) gmobs.push_back(monster(m.x, m.y));
        playermob.x = playermob.y = 1;
        EXPECT_EQ(mouse::step_to(r.to.x, r.to.y), r.first) << "row " << (&r - rows) << " to " << r.to;
    }
}

TEST_F(Mouse, AClickWalksTheShortestWayOneMoveAtATime) {
    place(ELL, 1, 1);
    click(1, 6);
    EXPECT_EQ(movecount, 1);  // the first step at once
    // The next ones a few frames apart, as arrows pressed.
    idle(mouse::TRAVEL_FRAMES - 1);
    EXPECT_EQ(movecount, 1);
    idle();
    EXPECT_EQ(movecount, 2);
    std::vector<cell> been = walk();
    std::vector<cell> want = {{4, 1}, {5, 1}};
    for (int y = 2; y <= 6; y++) want.push_back({5, y});
    for (int x = 4; x >= 1; x--) want.push_back({x, 6});
    EXPECT_EQ(been, want);
    EXPECT_EQ(movecount, 13);
    EXPECT_FALSE(mouse::busy());
    idle(20);
    EXPECT_EQ(movecount, 13);
}

TEST_F(Mouse, TravelStopsWhenAMonsterComesIntoView) {
    place(ELL, 1, 1);
    gmobs = {monster(2, 6)};
    ASSERT_NE(fogofwar[6][2], FOG_VISIBLE);
    click(1, 6);
    int seen_at = -1;
    for (int i = 0; i < 400 && mouse::busy(); i++) {
        idle();
        if (seen_at < 0 && fogofwar[gmobs[0].y][gmobs[0].x] == FOG_VISIBLE) seen_at = movecount;
    }
    ASSERT_GE(seen_at, 0) << "the monster never came into view";
    EXPECT_EQ(movecount, seen_at);  // not one move more
    EXPECT_FALSE(playermob.x == 1 && playermob.y == 6);
    idle(20);
    EXPECT_EQ(movecount, seen_at);
}

TEST_F(Mouse, TravelStopsWhenThePlayerIsStruck) {
    place({"##############", "#............#", "#............#", "##############"}, 1, 1);
    gmobs = {monster(2, 2)};  // in sight from the start
    std::vector<int> hp = {playermob.hp};
    click(12, 1);
    hp.push_back(playermob.hp);
    for (int i = 0; i < 400 && mouse::busy(); i++) {
        int moves = movecount;
        idle();
        if (movecount != moves) hp.push_back(playermob.hp);
    }
    ASSERT_LT(playermob.hp, playermob.maxhp) << "never struck";
    EXPECT_LT(hp.back(), hp[hp.size() - 2]);  // the last move was the one struck on
    EXPECT_NE(playermob.x, 12);
}

TEST_F(Mouse, AKeyOrAClickStopsTravelAndDoesNothingElse) {
    userinput key("z");
    key.pressed = 1;
    userinput esc("^q");
    esc.pressed = 1;
    userinput f1;
    f1.command = keymap::HELP;
    f1.pressed = 1;
    userinput clicked;
    clicked.clicked = clicked.pressed = 1;
    clicked.click_x = 6, clicked.click_y = 6;
    for (const userinput& stopper : {key, esc, f1, clicked}) {
        place(ELL, 1, 1);
        movecount = 0;
        click(1, 6);
        idle(mouse::TRAVEL_FRAMES);
        ASSERT_EQ(movecount, 2);
        EXPECT_EQ(frame_with(stopper, 0), 0) << stopper.token;  // Escape did not quit
        EXPECT_FALSE(mouse::busy());
        idle(20);
        EXPECT_EQ(movecount, 2) << stopper.token;  // the wait was not taken either
        EXPECT_EQ(scene::scenestack, std::vector<int>{scene::GAME});
    }
}

TEST_F(Mouse, AClickBesideThePlayerIsTheArrowIntoIt) {
    // A monster in sight is attacked, furniture worked; the player stays.
    place({"#####", "#...#", "#.C.#", "#####"}, 1, 1, FOG_VISIBLE);
    gmobs = {monster(2, 1)};
    click(2, 1);
    EXPECT_EQ(gmobs.empty() ? 0 : gmobs[0].hp, 3);
    EXPECT_EQ(playermob.x, 1);
    EXPECT_EQ(movecount, 1);
    gmobs.clear();
    playermob.x = 2, playermob.y = 1;
    click(2, 2);
    EXPECT_EQ(gmap[2][2], TILE_CHEST_OPEN);
    EXPECT_EQ(playermob.x, 2);
    EXPECT_EQ(playermob.y, 1);
    // Clicks that lead nowhere take no turn.
    int moves = movecount;
    click(0, 0);    // a wall
    click(2, 2);    // the opened chest
    click(30, 30);  // off the map
    idle(10);
    EXPECT_EQ(movecount, moves);
}

TEST_F(Mouse, AClickChoosesACardOfTheHandASecondPlaysItAndOneTakesACardOfTheReward) {
    place({"#######", "#.....#", "#.....#", "#.....#", "#######"}, 3, 2, FOG_VISIBLE);
    cards::deck = cards::playdeck = {1, 2, 1};
    cards::hand = cards::playdeck;
    cards::cursorpos = 0;
    playermob.hp = 10;
    // The club in the middle slot, from the dungeon: the menu opens on it,
    // the band names it, nothing is played.
    click_at(23 + 17 + 8, 7 + 9);
    idle(4);
    EXPECT_EQ(scene::current(), scene::SPELLMENU);
    EXPECT_EQ(cards::cursorpos, 1);
    EXPECT_EQ(cards::playdeck, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(labels::now(), "club: fire on the 4 beside you, 4 each");
    // A click on another card chooses that one.
    click_at(23 + 8, 7 + 9);
    idle(4);
    EXPECT_EQ(cards::cursorpos, 0);
    EXPECT_EQ(labels::now(), "heart: heal 4 hit points");
    EXPECT_EQ(cards::playdeck, (std::vector<int>{1, 2, 1}));
    // The second click on the chosen card plays it.
    click_at(23 + 8, 7 + 9);
    idle(4);
    EXPECT_EQ(cards::playdeck, (std::vector<int>{2, 1}));
    EXPECT_GT(playermob.hp, 10);
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::GAME});
    EXPECT_EQ(labels::now(), "");
    // A key in the menu: the band says nothing more of the card.
    click_at(23 + 8, 7 + 9);
    idle(4);
    ASSERT_EQ(scene::current(), scene::SPELLMENU);
    EXPECT_NE(labels::now(), "");
    frame_with(userinput("^r"), 0);
    EXPECT_EQ(labels::now(), "");
    frame_with(userinput("x"), 0);
    // The reward's right card.
    cards::deck = cards::playdeck = {1};
    cardpicker::card_1 = 1;
    cardpicker::card_2 = 3;
    cardpicker::pos = 0;
    scene::add(scene::CARDPICKER);
    click_at(160 + 8 + 20, 120);
    idle(4);
    EXPECT_EQ(cards::deck, (std::vector<int>{1, 3}));
    EXPECT_EQ(scene::current(), scene::GAME);
}

TEST_F(Mouse, AClickOnThePlayerWaits) {
    place({"#######", "#.....#", "#.....#", "#.....#", "#######"}, 3, 2, FOG_VISIBLE);
    int moves = movecount;
    click(3, 2);
    EXPECT_EQ(movecount, moves + 1);
    EXPECT_EQ(playermob.x, 3);
    EXPECT_EQ(playermob.y, 2);
    EXPECT_EQ(labels::now(), "");
}

TEST_F(Mouse, TheRewardsFrameFollowsThePointerAndTheBandNamesTheCard) {
    place({"#######", "#.....#", "#.....#", "#.....#", "#######"}, 3, 2, FOG_VISIBLE);
    cardpicker::card_1 = 1;
    cardpicker::card_2 = 0;
    cardpicker::pos = 0;
    scene::add(scene::CARDPICKER);
    auto point = [](int px, int py, int rested) {
        userinput in;
        in.mouse_x = px;
        in.mouse_y = py;
        in.rested = rested;
        frame_with(in, 0);
    };
    point(160 + 8 + 20, 120, 0);
    EXPECT_EQ(cardpicker::pointed(), 1);
    EXPECT_EQ(labels::now(), "");  // not yet still
    point(160 + 8 + 20, 120, 1);
    EXPECT_EQ(labels::now(), "spade: jump 5 squares as aimed");
    // An arrow moves the frame away though the pointer stays.
    frame_with(userinput("^l"), 0);
    point(160 + 8 + 20, 120, 1);
    EXPECT_EQ(cardpicker::pointed(), 0);
    // Onto the other card and back.
    point(160 - 48 + 20, 120, 1);
    EXPECT_EQ(labels::now(), "heart: heal 4 hit points");
    point(160 + 8 + 20, 120, 1);
    EXPECT_EQ(cardpicker::pointed(), 1);
    EXPECT_EQ(cards::deck, (std::vector<int>{1}));  // nothing taken by pointing
}

TEST_F(Mouse, AClickThatCannotActSaysWhyUntilTheNextPress) {
    place({"#########", "#.......#", "#.......#", "#.......#", "#########"}, 3, 2, FOG_VISIBLE);
    mob m;
    m.x = 4, m.y = 1, m.name = "cakey", m.hp = m.maxhp = 3;
    gmobs = {m};
    const struct {
        int x, y;
        const char* why;
    } rows[] = {
        {4, 1, "a monster on a diagonal cannot be struck: step beside it"},
        {0, 2, "no way into a wall"},
        {20, 2, "you have not seen that square yet"},
    };
    for (const auto& r : rows) {
        int moves = movecount;
        click(r.x, r.y);
        idle(2);
        EXPECT_EQ(movecount, moves);
        EXPECT_EQ(labels::now(), r.why);
        userinput key;
        key.pressed = 1;
        frame_with(key, 0);
        EXPECT_EQ(labels::now(), "");
    }
    // Far off, in sight.
    gmobs[0].x = 5;
    gmobs[0].y = 3;
    click(5, 3);
    EXPECT_EQ(labels::now(), "too far to strike: walk up beside it");
}

TEST_F(Mouse, AClickAimsTheJumpWhereItIs) {
    place({"#########", "#.......#", "#.......#", "#########"}, 1, 1, FOG_VISIBLE);
    display::camera = {0, 0, 27, 20};
    cards::deck = cards::playdeck = cards::hand = {0};
    scene::scenestack = {scene::GAME, scene::SPELLMENU};
    step_scene("z");
    ASSERT_EQ(scene::current(), scene::CASTMENU);
    click(7, 2);  // further right than down
    idle(3);
    EXPECT_EQ(playermob.x, 6);
    EXPECT_EQ(playermob.y, 1);
    EXPECT_EQ(scene::current(), scene::GAME);
}

TEST_F(Mouse, TheWheelScrollsTheHistory) {
    for (int i = 0; i < 50; i++) combat_log.push_back({i % 2, "line " + std::to_string(i)});
    loghistory::reset();
    userinput in;
    in.wheel = 2;
    frame_with(in, 0);
    EXPECT_EQ(loghistory::offset, 6);
    in.wheel = -1;
    frame_with(in, 0);
    EXPECT_EQ(loghistory::offset, 3);
    in.wheel = 100;
    frame_with(in, 0);
    EXPECT_EQ(loghistory::offset, loghistory::max_offset());
    EXPECT_EQ(scene::current(), scene::LOGVIEW);
    click_at(100, 100);  // a click closes it as a key does
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::GAME});
}
