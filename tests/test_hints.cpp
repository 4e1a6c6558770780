// Hints for a first run: once each, when asked for, kept in the data folder;
// without the setting nothing of them shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../tools/floorcheck.h"
#include "draw/labels.h"
#include "draw/lookat.h"
#include "hints/hints.h"
#include "mainloop_internal.h"
#include "playdriver.h"
#include "render_fixture.h"
#include "runs/recording.h"
#include "track/runtrack.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/world.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "shell/settings.h"

namespace {

class Hints : public Render {
protected:
    std::string dir, file;
    void SetUp() override {
        Render::SetUp();
        char tmpl[] = "/tmp/cota-hints-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/cota/hints.txt";
        hints::make_folder = [](const std::string& p) { return system(("mkdir -p '" + p + "'").c_str()); };
        scene::scenestack = {scene::GAME};
        cards::deck = cards::playdeck = cards::hand = {};
        // A room in sight, the camera clear of the panel.
        set_map(walled_room(9, 9), FOG_VISIBLE);
        playermob.x = playermob.y = 4;
        playermob.hp = playermob.maxhp = 20;
        display::camera.x = -8;
        display::camera.y = -6;
    }
    void TearDown() override {
        run_command("rm -rf '" + dir + "'");
        hints::fresh();
        hints::make_folder = nullptr;
    }
    std::string kept() {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(Hints, EachComesOnceWhenItsThingIsMetAndIsKept) {
    hints::load(file);
    hints::notice();
    EXPECT_EQ(hints::current(), "");
    gmap[4][6] = TILE_CHEST;
    hints::notice();
    EXPECT_EQ(hints::current(), "a chest: walk into it to open it");
    EXPECT_EQ(labels::now(scenetable::band()), hints::current());
    // It stays a few moves, and the next one waits for it.
    gmap[2][4] = TILE_LADDER;
    movecount += hints::SHOWN_MOVES - 1;
    hints::notice();
    EXPECT_EQ(hints::current(), "a chest: walk into it to open it");
    movecount += 1;
    hints::notice();
    EXPECT_EQ(hints::current(), "a ladder: walk into it to go down");
    movecount += hints::SHOWN_MOVES;
    hints::notice();
    EXPECT_EQ(hints::current(), "");
    EXPECT_EQ(kept(), "chest\nladder\n");
    // A later run: neither again, but what is new to it.
    hints::fresh();
    hints::load(file);
    EXPECT_TRUE(hints::shown(hints::CHEST));
    playermob.hp = 5;
    hints::notice();
    EXPECT_EQ(hints::current(), "low on hit points: a heart, or rest");
    EXPECT_EQ(kept(), "chest\nladder\nlow-health\n");
}

TEST_F(Hints, AMonsterInSightAndNotOneRemembered) {
    hints::load("");
    mob m;
    m.x = 6, m.y = 4, m.name = "cakey", m.hp = 3;
    gmobs = {m};
    fogofwar[4][6] = FOG_REMEMBERED;
    hints::notice();
    EXPECT_EQ(hints::current(), "");
    fogofwar[4][6] = FOG_VISIBLE;
    hints::notice();
    EXPECT_EQ(hints::current(), "a monster: walk into it to fight it");
}

TEST_F(Hints, OnlyWithTheSettingAndTheHelpSaysHowAndListsThemAgain) {
    settings::hints = 0;
    gmap[4][6] = TILE_CHEST;
    step_scene("");
    EXPECT_EQ(hints::current(), "");
    // The help of the title and of the dungeon says how to turn them on.
    for (int kind : {scene::GAME, scene::TITLE}) {
        int says = 0;
        for (const helpscreen::line& l : helpscreen::lines(kind)) says += l.text == " hints for a first run: hints = 1";
        EXPECT_EQ(says, 1) << kind;
    }
    bool lists = false;
    settings::hints = 1;
    hints::load(file);
    step_scene("");
    EXPECT_EQ(hints::current(), "a chest: walk into it to open it");
    // Shown without a pointer, in the band above the log.
    clear();
    draw_scenes();
    EXPECT_GT(ink(snap(), lookat::band()), 100);
    for (const helpscreen::line& l : helpscreen::lines(scene::GAME)) {
        EXPECT_LE(l.text.size(), static_cast<size_t>(helpscreen::COLUMNS)) << l.text;
        lists = lists || l.text == " a ladder: walk into it to go down";
    }
    EXPECT_TRUE(lists);
}

// A whole run of chests, card rewards, rests and a ladder, as the committed
// recording plays it, with the hints looked at after every frame as the
// loop does for a player's own run.
TEST_F(Hints, AFirstRunMeetsThemInTurn) {
    recording::record r;
    ASSERT_EQ(recording::load(source_dir() + "/tests/data/recordings/v2-rests.rec", &r), 0);
    reset_game_state();
    std::ostringstream ends;
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet{&sink};
    runtrack::end_line_to(&ends);
    runtrack::start_replay(r, "rests");
    titlemenu::reset();
    hints::load(file);
    std::vector<std::string> met;
    for (int i = 0; i < 400000 && !runtrack::replay_done(); i++) {
        frame_with(userinput(""), 0);
        bool dungeon = false;
        for (int s : scene::scenestack) dungeon = dungeon || s == scene::GAME;
        if (!dungeon) continue;
        hints::notice();
        std::string now = hints::current();
        if (!now.empty() && (met.empty() || met.back() != now)) met.push_back(now);
    }
    runtrack::end_line_to(nullptr);
    ASSERT_TRUE(runtrack::replay_done());
    for (hints::HINT h : {hints::CARD, hints::MONSTER, hints::CHEST, hints::BRAZIER_UNLIT, hints::BRAZIER_LIT,
                          hints::LADDER})
        EXPECT_NE(std::find(met.begin(), met.end(), hints::TABLE[h].text), met.end()) << hints::TABLE[h].id;
    EXPECT_EQ(met.front(), hints::TABLE[hints::CARD].text);  // the heart, from the first move
    // Each once: the kept file names each one line.
    std::istringstream kept_lines(kept());
    std::set<std::string> ids;
    for (std::string l; std::getline(kept_lines, l);) EXPECT_TRUE(ids.insert(l).second) << l;
    EXPECT_EQ(ids.size(), met.size());
}
