// What a resting pointer looks at, as drawn: one line above the log naming
// only what the player can see.
#include "render_fixture.h"

#include "draw/labels.h"
#include "draw/lookat.h"
#include "input/mouse.h"
#include "scenes/scenetable.h"

namespace {

class Look : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        ASSERT_TRUE(font_draws()) << "the font routines draw nothing yet";
        mouse::reset();
        // The map's cells clear of the status panel, which has labels of its own.
        display::camera.x = -8;
        display::camera.y = -6;
    }
    // The pointer held still over the cell at column x, row y.
    static void rest_on(int x, int y, int rested = 1) {
        userinput in;
        in.mouse_x = (x - display::camera.x) * 12 + 5;
        in.mouse_y = (y - display::camera.y) * 12 + 5;
        in.rested = rested;
        mouse::handle(in);
    }
    // The label as it should look: white on a dark band above the log.
    static Snapshot expected(const std::string& s) {
        clear();
        const int y = H - 10 - 8 * 6 - 2;
        if (!s.empty()) {
            fill({0, y, 8 * static_cast<int>(s.size()) + 4, 10}, 0, 0, 0, 200);
            shadowed(2, y + 1, s, {0, 0, 0}, {230, 230, 230});
        }
        return snap();
    }
    static Snapshot drawn() {
        clear();
        labels::draw(scenetable::band());
        return snap();
    }
};

}  // namespace

TEST_F(Look, EachKindOfCellByItsLabel) {
    struct row {
        char tile;
        char fog;
        int monster;  // a cakey stands there
        const char* label;
    };
    const row rows[] = {
        {'.', FOG_VISIBLE, 1, "cakey, level 1, 3 hit points"},
        {'.', FOG_REMEMBERED, 1, "floor"},  // out of sight, the monster is not named
        {'.', FOG_UNEXPLORED, 1, ""},
        {'%', FOG_VISIBLE, 0, "ladder down"},
        {'C', FOG_VISIBLE, 0, "closed chest"},
        {'c', FOG_REMEMBERED, 0, "opened chest"},
        {'i', FOG_VISIBLE, 0, "unlit brazier"},
        {'j', FOG_VISIBLE, 0, "lit brazier"},
        {'#', FOG_VISIBLE, 0, "wall"},
        {',', FOG_VISIBLE, 0, "corridor"},
        {'/', FOG_REMEMBERED, 0, "door"},
        {' ', FOG_VISIBLE, 0, ""},
    };
    for (const row& r : rows) {
        set_map({".....", ".....", "....."}, FOG_VISIBLE);
        gmap[1][3] = r.tile;
        fogofwar[1][3] = r.fog;
        gmobs.clear();
        if (r.monster) {
            mob m;
            m.x = 3, m.y = 1, m.type = KIND_CAKEY, m.name = "cakey", m.hp = 3, m.maxhp = 4;
            gmobs.push_back(m);
        }
        playermob.x = 1, playermob.y = 1;
        rest_on(3, 1);
        EXPECT_EQ(lookat::label(3, 1), r.label);
        EXPECT_EQ(differences(drawn(), expected(r.label), SCREEN), "") << r.label;
    }
    // The player, with one hit point left.
    playermob.hp = 1;
    EXPECT_EQ(lookat::label(1, 1), "you, level 1, 1 hit point");
}

TEST_F(Look, NothingUntilThePointerRestsOverTheDungeon) {
    set_map({"...", ".%.", "..."}, FOG_VISIBLE);
    playermob.x = playermob.y = 0;
    rest_on(1, 1, 0);
    EXPECT_EQ(ink(drawn(), SCREEN), 0);
    rest_on(1, 1);
    EXPECT_GT(ink(drawn(), SCREEN), 0);
    scene::add(scene::SPELLMENU);
    EXPECT_EQ(ink(drawn(), SCREEN), 0);
    scene::clear(scene::SPELLMENU);
    // Keys alone: no pointer at all.
    mouse::reset();
    EXPECT_EQ(ink(drawn(), SCREEN), 0);
}
