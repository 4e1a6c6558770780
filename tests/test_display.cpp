// The animation clock, the camera and the drawing of the playing field.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "base/cards.h"
#include "base/kinds.h"
#include "render_fixture.h"
#include "fresh_fixture.h"
#include "rules/deck.h"
#include "scenes/scenetable.h"

namespace {

using AnimClock = Fresh;
using Camera = Fresh;
using SpriteTable = Fresh;

// The counter runs from 0 to 29, and the call that would make it 30 sets it to 0 and flips the
// phase. After frame 29 the state is still phase 0 with counter 29; after frame 30 it is phase 1
// with counter 0.
TEST_F(AnimClock, PhaseTurnsInsideThe30thAnd60thFrame) {
    display::animstate = 0;
    display::animtt = 0;
    for (int frame = 1; frame <= 90; frame++) {
        display::advance_anim();
        int want = frame < 30 ? 0 : frame < 60 ? 1 : 0;
        // The expression above covers two flips; frame 90 is the third and turns the phase back to
        // 1.
        if (frame == 90) want = 1;
        ASSERT_EQ(display::animstate, want) << "after frame " << frame;
        ASSERT_EQ(display::animtt, frame % 30) << "after frame " << frame;
    }
}

TEST_F(AnimClock, AnyPhaseOtherThanZeroFlipsToZero) {
    display::animstate = 7;
    // One frame before the turn, so a single call flips. Phase 7 must become 0, which 1 - 7 or 7 ^
    // 1 would not give.
    display::animtt = 29;
    display::advance_anim();
    EXPECT_EQ(display::animstate, 0);
}

// The corner is the player's cell minus (size - 1) / 2, rounded down. Width 27 gives 0 - 13 = -13,
// width 26 gives 0 - 12 = -12, and height 2 gives 5 - 0 = 5.
TEST_F(Camera, CentresThePlayerWithTheLeftOrUpperMiddleForEvenSizes) {
    struct Case { int px, py, w, h, x, y; } cases[] = {
        {0, 0, 27, 20, -13, -9},
        {0, 0, 26, 20, -12, -9},
        {20, 30, 27, 20, 7, 21},
        {5, 5, 1, 2, 5, 5},
    };
    for (const Case& c : cases) {
        playermob.x = c.px;
        playermob.y = c.py;
        // The corner starts at 99 so that a coordinate left unset would show, while the size must
        // come through unchanged.
        display::camera = {99, 99, c.w, c.h};
        display::centercam();
        EXPECT_EQ(display::camera.x, c.x) << "w " << c.w;
        EXPECT_EQ(display::camera.y, c.y) << "h " << c.h;
        EXPECT_EQ(display::camera.w, c.w);
        EXPECT_EQ(display::camera.h, c.h);
    }
}

// The rectangles of the pixel maps in an image source of assets/: the
// "sprite NAME X Y" line gives the corner, the rows below it the size; a map
// sprite's rows hold two frames split by '|', and the first is its size.
std::map<std::string, SDL_Rect> source_sprites(const std::string& file) {
    std::ifstream in(source_dir() + "/assets/" + file);
    EXPECT_TRUE(in) << file;
    std::map<std::string, SDL_Rect> out;
    // Points at the entry whose rows are being read. Elements of a std::map stay in place when
    // others are inserted, so the pointer remains valid as the map grows.
    SDL_Rect* open = nullptr;
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the erase is
        // harmless and leaves the line empty.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        // Blank lines and those starting with ';' are passed over without ending the current
        // sprite.
        if (line.empty() || line[0] == ';') continue;
        // After trimming, a space inside the line marks a directive; a pixel row has none.
        if (line.find(' ') != std::string::npos) {
            std::istringstream words(line);
            std::string kw, name;
            SDL_Rect r = {0, 0, 0, 0};
            words >> kw;
            // Any directive ends the current sprite, so rows that follow a keyword other than
            // "sprite" are counted for nobody.
            open = nullptr;
            if (kw != "sprite") continue;
            words >> name >> r.x >> r.y;
            // The assignment below would silently replace an earlier sprite of the same name, so a
            // repeat is reported first.
            EXPECT_FALSE(out.count(name)) << file << ": " << name << " twice";
            open = &(out[name] = r);
            continue;
        }
        if (!open) continue;
        // Without a '|' find returns npos, and the minimum is then the whole row. A row of 12
        // pixels, a bar and 12 more gives 12. Each row overwrites the width, so the last one
        // decides it.
        open->w = static_cast<int>(std::min(line.find('|'), line.size()));
        open->h++;
    }
    return out;
}

// SDL_Rect is a plain C struct without operator==, so the fields are compared one by one.
bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Formats a rectangle for failure messages: {24, 0, 12, 12} becomes "24,0 12x12".
std::string show(const SDL_Rect& r) {
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return s.str();
}

// What the drawing code cuts from the sheets is what their sources draw, and
// every sprite drawn is cut by name.
TEST_F(SpriteTable, MatchesTheSheetsSource) {
    std::map<std::string, SDL_Rect> source = source_sprites("sprites.txt");
    // Stop here if nothing was read, or every entry of the table would be reported as missing.
    ASSERT_FALSE(source.empty());
    std::set<std::string> table;
    for (int i = 0; i < display::SHEET_SIZE; i++) {
        const display::sprite& s = display::SHEET[i];
        table.insert(s.name);
        auto it = source.find(s.name);
        if (it == source.end()) {
            ADD_FAILURE() << s.name << " is not in assets/sprites.txt";
            // The iterator is at the end and must not be dereferenced below.
            continue;
        }
        EXPECT_TRUE(same(s.rect, it->second))
            << s.name << ": drawn from " << show(s.rect) << ", the sheet has " << show(it->second);
    }
    // The loop above goes from table to source; this one goes back and finds sprites in the source
    // that the table lacks.
    for (const auto& entry : source) EXPECT_TRUE(table.count(entry.first)) << entry.first << " is never drawn";

    std::map<std::string, SDL_Rect> crown = source_sprites("crown.txt");
    ASSERT_EQ(crown.size(), 1u);
    // If the only sprite had another name, operator[] would add an all-zero rectangle and the
    // comparison would fail with a message.
    EXPECT_TRUE(same(display::crown, crown["crown"])) << show(crown["crown"]);
}

// A new kind or card needs its row and its sprite: each row is found by its
// value and names a sprite the sheet has.
TEST_F(SpriteTable, EveryMonsterKindAndCardHasASheetSprite) {
    // KIND_COUNT is the exclusive end. A kind added before it is covered without a change here.
    for (int k = KIND_CAKEY; k < KIND_COUNT; k++) {
        const monster_kind* row = monster_kind_of(k);
        // This has to be an ASSERT, because the row is dereferenced on the next lines.
        ASSERT_NE(row, nullptr) << k;
        EXPECT_EQ(row->kind, k);
        ASSERT_NE(row->name, nullptr) << k;
        EXPECT_NE(display::sheet_sprite(row->sprite), nullptr) << row->name << ": " << row->sprite;
    }
    // The start marker, the player and the count are not monsters and must find no row.
    for (int k : {KIND_START, KIND_PLAYER, KIND_COUNT}) EXPECT_EQ(monster_kind_of(k), nullptr) << k;
    for (int c = 0; c < CARD_COUNT; c++) EXPECT_NE(display::card_face(c), nullptr) << CARDS[c].name;
    EXPECT_EQ(display::card_face(CARD_BACK), nullptr);
    EXPECT_EQ(display::card_face(-1), nullptr);
    EXPECT_EQ(display::sheet_sprite("nosuch"), nullptr);
}

// Most tests here draw a scene, then build the expected picture by hand from a simpler scene plus
// fill and copy calls, and compare the two pixel by pixel. A map cell is 12 x 12 pixels. All
// drawing goes to one frame, so a snapshot must be taken before the next clear.
class Field : public Render {
protected:
    // The five rectangles of a drop shadow under the cell at (x, y).
    static void shadow(int x, int y) {
        const SDL_Rect parts[] = {{x + 3, y + 4, 6, 8}, {x + 1, y + 5, 2, 6}, {x + 9, y + 5, 2, 6},
                                  {x, y + 6, 1, 4},     {x + 11, y + 6, 1, 4}};
        // The five parts do not overlap, so no pixel is darkened twice. Black at alpha 150 over
        // floor green leaves 200 * 105 / 255 = 82.
        for (const SDL_Rect& p : parts) fill(p, 0, 0, 0, 150);
    }
    // A sprite standing on the cell at (x, y): shadow, then lifted 3 pixels.
    static void standing(SDL_Rect src, int x, int y) {
        shadow(x, y);
        // The second frame lies 12 pixels to the right of the first, so the phase has to be 0 or 1
        // here. src is a copy, and the caller's rectangle keeps its position.
        src.x += 12 * display::animstate;
        copy(sheet, src, {x, y - 3, 12, 12});
    }
    // Clears first, so that nothing of an earlier picture ends up in the snapshot.
    static Snapshot scene() {
        clear();
        display::draw_gamescene(display::NO_AIM);
        return snap();
    }
    // The player is drawn whatever the fog or the map's size, so tests of other things move it
    // away.
    static void park_player() { playermob.x = playermob.y = 1000; }  // drawn far off screen
    // Guards against an empty sprite, with which a comparison would pass although nothing was
    // drawn. It overwrites the frame, so call it only after the snapshots are taken.
    static int sprite_ink(SDL_Rect src) {
        clear();
        copy(sheet, src, {0, 0, src.w, src.h});
        return ink(snap(), {0, 0, src.w, src.h});
    }
};

TEST_F(Field, CellsOutsideTheMapStayBlackWhenTheCameraHangsOver) {
    set_map({"######", "#..C.#", "#.,%.#", "######"}, FOG_VISIBLE);
    playermob.x = 4;
    playermob.y = 2;
    // With this corner, map cell (0,0) lands at pixel (2 * 12, 1 * 12) = (24, 12). The player's
    // figure falls inside the map's rectangle and does not disturb the black border.
    display::camera = {-2, -1, 27, 20};
    Snapshot s = scene();
    const SDL_Rect map = {24, 12, 72, 48};  // the map's 6 x 4 cells on screen
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            bool inside = x >= map.x && x < map.x + map.w && y >= map.y && y < map.y + map.h;
            if (!inside) {
                // ASSERT stops at the first wrong pixel instead of reporting thousands. The extra
                // parentheses keep the commas of Rgb{...} from splitting the macro's arguments.
                ASSERT_EQ(s.at(x, y), (Rgb{0, 0, 0})) << "at " << x << "," << y;
            }
        }
    EXPECT_EQ(s.at(24, 12), (Rgb{100, 100, 100}));  // wall (0,0)
    EXPECT_EQ(s.at(36, 24), (Rgb{0, 200, 0}));      // floor (1,1)
    EXPECT_EQ(s.at(48, 36), (Rgb{0, 160, 0}));      // corridor (2,2)
    EXPECT_EQ(s.at(95, 59), (Rgb{100, 100, 100}));  // wall (5,3), last pixel
}

TEST_F(Field, FillColourOfEveryTile) {
    struct Case { char tile; Rgb fill; } cases[] = {
        {'#', {100, 100, 100}}, {'.', {0, 200, 0}}, {',', {0, 160, 0}}, {'/', {160, 100, 100}},
        {'%', {0, 200, 0}},     {'C', {0, 200, 0}}, {'c', {0, 200, 0}}, {'i', {0, 200, 0}},
        {'j', {0, 200, 0}},     {'X', {255, 0, 255}}, {' ', {0, 0, 0}},
    };
    std::string row;
    for (const Case& c : cases) row += c.tile;
    set_map({row}, FOG_VISIBLE);
    park_player();
    Snapshot s = scene();
    for (size_t i = 0; i < row.size(); i++) {
        int x = int(i) * 12, y = 0;
        // The bottom-left corner lies beside the shadow and below the lifted sprite.
        EXPECT_EQ(s.at(x, y + 11), cases[i].fill) << "tile '" << row[i] << "'";
        // In the bottom row, y + 11, the shadow starts only at x + 3, and the lifted sprite ends
        // at y + 8, so both sampled pixels show the bare fill.
        EXPECT_EQ(s.at(x + 1, y + 11), cases[i].fill) << "tile '" << row[i] << "'";
    }
}

TEST_F(Field, UnexploredCellsShowNothing) {
    set_map({"#.C", "%,j"}, FOG_UNEXPLORED);
    park_player();
    EXPECT_EQ(ink(scene(), SCREEN), 0);
}

TEST_F(Field, FurnitureStandsOnItsShadowInTheCurrentPhase) {
    struct Case { char tile; SDL_Rect sprite; } cases[] = {
        {'%', display::stairs}, {'C', display::chest}, {'c', display::chest_open},
        {'i', display::brazier_unlit}, {'j', display::brazier},
    };
    for (int phase : {0, 1})
        for (const Case& c : cases) {
            display::animstate = phase;
            set_map({"...", std::string(".") + c.tile + ".", "..."}, FOG_VISIBLE);
            park_player();
            Snapshot got = scene();
            // Furniture tiles have the same fill as floor, so plain floor with the sprite drawn on
            // cell (1,1), pixel (12, 12), is the whole expected picture.
            set_map({"...", "...", "..."}, FOG_VISIBLE);
            clear();
            display::draw_gamescene(display::NO_AIM);
            standing(c.sprite, 12, 12);
            Snapshot want = snap();
            // Comes after both snapshots, because sprite_ink clears the frame.
            ASSERT_GT(sprite_ink(c.sprite), 0) << "empty sprite for '" << c.tile << "'";
            EXPECT_EQ(differences(got, want, SCREEN), "") << "tile '" << c.tile << "' phase " << phase;
        }
}

TEST_F(Field, RememberedChestIsDarkenedSpriteAndAll) {
    set_map({"...", ".C.", "..."}, FOG_VISIBLE);
    park_player();
    clear();
    display::draw_gamescene(display::NO_AIM);
    // The veil covers only its own cell. The chest is lifted 3 pixels, so its rows at y 9 to 11
    // reach into the visible cell above and are not darkened.
    fill({12, 12, 12, 12}, 0, 0, 0, 150);
    Snapshot want = snap();
    fogofwar[1][1] = FOG_REMEMBERED;
    Snapshot got = scene();
    EXPECT_EQ(differences(got, want, SCREEN), "");
    // Pixel (12, 23) is the cell's bottom-left corner, which the shadow does not touch, so the
    // veil alone turns 200 into 82.
    EXPECT_EQ(got.at(12, 23), (Rgb{0, 82, 0}));   // floor green under the veil
    EXPECT_EQ(got.at(0, 23), (Rgb{0, 200, 0}));   // the visible neighbour is not
}

TEST_F(Field, MonsterShownOnlyOnAVisibleCell) {
    set_map({".....", ".....", "....."}, FOG_VISIBLE);
    fogofwar[1][1] = FOG_REMEMBERED;
    park_player();
    Snapshot bare = scene();
    gmobs = {mob(), mob()};
    gmobs[0].x = 1, gmobs[0].y = 1, gmobs[0].type = 2;  // remembered: hidden
    gmobs[1].x = 3, gmobs[1].y = 1, gmobs[1].type = 2;  // visible: shown
    Snapshot got = scene();
    // With the monsters gone the scene is bare again, and only the visible one is added by hand.
    gmobs.clear();
    clear();
    display::draw_gamescene(display::NO_AIM);
    standing(display::scorpion, 36, 12);
    Snapshot want = snap();
    EXPECT_EQ(differences(got, want, SCREEN), "");
    // The area is the cell plus the 3 rows above it that the lifted sprite reaches. The picture
    // must change there, so the test cannot pass with nothing drawn.
    EXPECT_NE(differences(got, bare, {36, 9, 12, 15}), "");
}

TEST_F(Field, MonsterSpriteByType) {
    // Types 0 and 6 have no sprite of their own and fall back to the flame.
    struct Case { int type; SDL_Rect sprite; } cases[] = {
        {1, display::cake}, {2, display::scorpion}, {3, display::ghost}, {4, display::fdisk},
        {5, display::gking}, {0, display::flame}, {6, display::flame},
    };
    for (const Case& c : cases) {
        set_map({"...", "...", "..."}, FOG_VISIBLE);
        park_player();
        gmobs = {mob()};
        gmobs[0].x = gmobs[0].y = 1;
        gmobs[0].type = c.type;
        Snapshot got = scene();
        gmobs.clear();
        clear();
        display::draw_gamescene(display::NO_AIM);
        standing(c.sprite, 12, 12);
        EXPECT_EQ(differences(got, snap(), SCREEN), "") << "type " << c.type;
    }
}

TEST_F(Field, MonstersOutsideTheViewAreSkipped) {
    set_map({"....", "...."}, FOG_VISIBLE);
    park_player();
    // The view covers columns 0 and 1 and row 0. Both monsters stand on the first cell past an
    // edge, where an off-by-one in the bounds would show them.
    display::camera = {0, 0, 2, 1};
    Snapshot bare = scene();
    gmobs = {mob(), mob()};
    gmobs[0].x = 2, gmobs[0].y = 0, gmobs[0].type = 1;  // one column right of the view
    gmobs[1].x = 0, gmobs[1].y = 1, gmobs[1].type = 1;  // one row below it
    EXPECT_EQ(differences(scene(), bare, SCREEN), "");
}

TEST_F(Field, PlayerIsRaisedThreePixelsOverItsShadow) {
    for (int phase : {0, 1}) {
        display::animstate = phase;
        set_map({"....", "....", "...."}, FOG_VISIBLE);
        playermob.x = 2;
        playermob.y = 1;
        Snapshot got = scene();
        park_player();
        clear();
        display::draw_gamescene(display::NO_AIM);
        standing(display::man, 24, 12);
        EXPECT_EQ(differences(got, snap(), SCREEN), "") << "phase " << phase;
        // Pixel (29, 23) is offset (5, 11) in the cell at (24, 12): inside the shadow's middle
        // part, which ends at y + 11, while the sprite ends at y + 8.
        EXPECT_EQ(got.at(29, 23), (Rgb{0, 82, 0}));  // shadow over floor, below the sprite
    }
    ASSERT_GT(sprite_ink(display::man), 0);
}

TEST_F(Field, PlayerIsDrawnWithoutCameraOrFog) {
    set_map({"..", ".."}, FOG_UNEXPLORED);
    playermob.x = 5;  // outside the map, in the view
    playermob.y = 3;
    Snapshot got = scene();
    clear();
    // Nothing else is drawn on an unexplored map, so the figure alone on a cleared frame is
    // expected, at (5 * 12, 3 * 12) = (60, 36).
    standing(display::man, 60, 36);
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
}

TEST_F(Field, EffectsFlameOrRedSquareWithoutShadow) {
    set_map({"....", "....", "...."}, FOG_VISIBLE);
    park_player();
    display::animstate = 1;
    effects = {mob(), mob()};
    effects[0].x = 1, effects[0].y = 1, effects[0].type = 1;
    effects[1].x = 3, effects[1].y = 2, effects[1].type = 0;
    Snapshot got = scene();
    effects.clear();
    clear();
    display::draw_gamescene(display::NO_AIM);
    const SDL_Rect& f = display::flame;
    // Effects are not lifted and have no shadow, so standing() cannot be used, and the step to the
    // second frame is done by hand.
    copy(sheet, {f.x + 12, f.y, f.w, f.h}, {12, 12, 12, 12});  // frame 1
    fill({36, 24, 12, 12}, 255, 0, 0, 100);
    EXPECT_EQ(differences(got, snap(), SCREEN), "");
}

TEST_F(Field, DirectionMarkerTintsFiveCellsOfTheAim) {
    // Direction 9 has no step, so all five tints fall on the player's own cell and blend on top of
    // one another. The other directions start at the player and reach four cells further.
    struct Case { int dir, dx, dy; } cases[] = {{0, 0, -1}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        set_map(std::vector<std::string>(13, std::string(13, '.')), FOG_VISIBLE);
        playermob.x = playermob.y = 6;
        Snapshot plain = scene();
        clear();
        display::draw_gamescene(c.dir);
        Snapshot got = snap();
        clear();
        display::draw_gamescene(display::NO_AIM);
        // The tints go on after the scene, so the first one also covers the player.
        for (int k = 0; k < 5; k++)
            fill({(6 + c.dx * k) * 12, (6 + c.dy * k) * 12, 12, 12}, 80, 80, 255, 150);
        EXPECT_EQ(differences(got, snap(), SCREEN), "") << "dir " << c.dir;
        // Makes sure that the marker changes the picture at all.
        EXPECT_NE(differences(got, plain, SCREEN), "") << "dir " << c.dir;
    }
}

TEST_F(Field, TheGameSceneShowsTheAimOnlyUnderTheChooserAndThePointerOnlyUnderTheMenu) {
    set_map(std::vector<std::string>(13, std::string(13, '.')), FOG_VISIBLE);
    playermob.x = playermob.y = 6;
    cards::hand = {1, 2};
    // The direction is set for every row, so an aim drawn without the chooser would show up as a
    // difference.
    castmenu::dir = 2;
    // In the third row the menu is still on the stack under the chooser, yet it shows no pointer:
    // being on the stack is not enough.
    struct Case { std::vector<int> stack; int aim, pointer; } cases[] = {
        {{scene::GAME}, display::NO_AIM, 0},
        {{scene::GAME, scene::SPELLMENU}, display::NO_AIM, 1},
        {{scene::GAME, scene::SPELLMENU, scene::CASTMENU}, 2, 0},
        {{scene::GAME, scene::CARDPICKER}, display::NO_AIM, 0},
    };
    for (const Case& c : cases) {
        scene::scenestack = c.stack;
        clear();
        // Draws through the scene table as the game does, while the expected picture calls the two
        // drawing functions with the arguments spelled out.
        scenetable::find(scene::GAME)->draw();
        Snapshot got = snap();
        clear();
        display::draw_gamescene(c.aim);
        display::draw_spellmenu(c.pointer);
        EXPECT_EQ(differences(got, snap(), SCREEN), "") << "stack of " << c.stack.size();
    }
}

TEST_F(Field, FloatingNumbersOneRightTwoUpWithBlackShadow) {
    // Kind 1 is green; 0 and 5 are both red, so 5 stands for kinds without a colour of their own.
    struct Case { int kind; Rgb colour; } cases[] = {{0, {200, 0, 0}}, {1, {0, 240, 0}}, {5, {200, 0, 0}}};
    for (const Case& c : cases) {
        set_map({"....", "....", "...."}, FOG_VISIBLE);
        park_player();
        display::camera = {-1, 0, 27, 20};
        gtexts = {gtext{1, 1, c.kind, "17"}};
        Snapshot got = scene();
        gtexts.clear();
        clear();
        display::draw_gamescene(display::NO_AIM);
        // Cell (1,1) has its corner at (24,12) with the camera one column left.
        shadowed(25, 10, "17", {0, 0, 0}, c.colour);
        Snapshot want = snap();
        // Rules out two black pictures being equal.
        ASSERT_GT(ink(want, SCREEN), 0);
        EXPECT_EQ(differences(got, want, SCREEN), "") << "kind " << c.kind;
    }
}

TEST_F(Field, RaggedOrShortFogNeverReadsPastTheEnd) {
    gmap = {"....", ".."};
    fogofwar = {std::string(4, FOG_VISIBLE)};  // second row missing
    park_player();
    gmobs = {mob()};
    // The monster stands on the row that the fog lacks, so its visibility lookup is tested as well
    // as that of the tiles.
    gmobs[0].x = 1, gmobs[0].y = 1, gmobs[0].type = 1;
    Snapshot s = scene();
    // Pixel 40 lies in column 3, the last cell of the row that the fog does know.
    EXPECT_EQ(s.at(40, 0), (Rgb{0, 200, 0}));
    EXPECT_EQ(ink(s, {0, 12, W, 12}), 0);  // row 1 unknown to the fog: not drawn
}

TEST_F(Field, FlipPresentsAndAdvancesTheClock) {
    // One frame before the turn, so a single flip is enough to show that the clock moved.
    display::animtt = 29;
    display::animstate = 0;
    display::flip();
    EXPECT_EQ(display::animstate, 1);
    EXPECT_EQ(display::animtt, 0);
}

}  // namespace
