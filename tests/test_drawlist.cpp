// Frames drawn through the draw list: a frame is presented only when its
// picture changed or the window asked for it, and what the screen shows is,
// pass for pass, what drawing every frame would show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "draw/display_internal.h"
#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "mainloop_internal.h"
#include "playdriver.h"
#include "support.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "rules/world.h"
#include "rules/chance.h"

namespace {

using Pixels = std::vector<uint32_t>;

Pixels pixels() {
    SDL_RenderFlush(game::ren);
    SDL_Surface* s = driver_surface();
    Pixels px(size_t(s->w) * s->h);
    for (int y = 0; y < s->h; y++)
        std::memcpy(&px[size_t(y) * s->w], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, 4 * s->w);
    return px;
}

void put_pixels(const Pixels& px) {
    SDL_Surface* s = driver_surface();
    for (int y = 0; y < s->h; y++)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &px[size_t(y) * s->w], 4 * s->w);
}

// What the main loop does in one pass, without the pacing; 1 when presented.
int pass(const std::string& key) {
    drawlist::begin_frame();
    drawlist::colour(0, 0, 0, 255);
    drawlist::clear();
    draw_scenes();
    int shown = drawlist::end_frame();
    display::advance_anim();
    step_scene(key);
    return shown;
}

class DrawList : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        driver_open();
        text::use_cache(1);
        display::animstate = display::animtt = 0;
        scene::scenestack.clear();
        cheats = {"cota"};
        titlemenu::reset();
        run_until_scene(scene::TITLE);
        display::animstate = display::animtt = 0;
    }
    void TearDown() override {
        text::drop_cache();
        text::use_cache(0);
        drawlist::forget();
        cheats = {"cota"};
    }
    floorcheck::nullbuf sink;  // the game's console lines
    floorcheck::coutto quiet{&sink};
};

// The next token of a scripted player: lights the braziers (card rewards,
// looked at a while before taking one), casts a spade aimed up and then left
// whenever it holds one, walks to the ladder or the boss fighting what stands
// in the way, and waits a little between turns.
struct Script {
    int turn = 0;
    std::vector<std::string> queue;
    std::string next() {
        if (!queue.empty()) {
            std::string k = queue.front();
            queue.erase(queue.begin());
            return k;
        }
        turn++;
        if (turn % 5 == 0) queue.assign(12, "");
        switch (scene::current()) {
            case scene::CARDPICKER:
                // Looks at both, then takes a spade when one is offered.
                queue = {"", "", "^l", "", "", cardpicker::card_2 == 0 ? "^r" : "^l", "", "z"};
                return "^r";
            case scene::GAME: return walk();
            case scene::CASTMENU: return "z";
            case scene::SPELLMENU: return "x";
            default: return "";
        }
    }
    std::string walk() {
        for (size_t i = 0; i < cards::hand.size(); i++)
            if (cards::hand[i] == 0 && turn % 3 == 0) {
                queue = {"^l", "^l", "^l"};
                queue.insert(queue.end(), i, "^r");
                queue.insert(queue.end(), {"z", "", "^u", "", "", "^l", "", "z"});
                return "s";
            }
        for (size_t y = 0; y < gmap.size(); y++) {
            size_t x = gmap[y].find(TILE_BRAZIER_UNLIT);
            if (x == std::string::npos) continue;
            std::string key = step_toward(static_cast<int>(x), static_cast<int>(y));
            if (!key.empty()) return key;
        }
        // Once a floor, a rest at a lit brazier (the white flash).
        for (size_t y = 0; y < gmap.size() && rested != dungeon_floor; y++) {
            size_t x = gmap[y].find(TILE_BRAZIER_LIT);
            if (x == std::string::npos) continue;
            std::string key = step_toward(static_cast<int>(x), static_cast<int>(y));
            if (key.empty()) continue;
            if (std::abs(static_cast<int>(x) - playermob.x) + std::abs(static_cast<int>(y) - playermob.y) == 1)
                rested = dungeon_floor;
            return key;
        }
        int gx, gy;
        if (!find_goal(&gx, &gy)) return "z";
        std::string key = step_toward(gx, gy);
        return key.empty() ? "z" : key;
    }
    int rested = 0;
};

TEST_F(DrawList, EveryPassShowsWhatDrawingItWouldShow) {
    cheats = {"cota", "power5"};
    ASSERT_TRUE(start_from_title("cat"));
    Script script;
    std::vector<int> seen(scene::WINSCENE + 1, 0);
    long skipped = 0, shown = 0, passes = 0;
    int deepest = 0;
    int won = 0, back = 0;  // passes on the victory screen, then on the title
    for (; passes < 60000 && back < 100; passes++) {
        for (int s : scene::scenestack) seen[s]++;
        deepest = std::max(deepest, dungeon_floor);
        std::string key;
        if (scene::current() == scene::WINSCENE)
            key = ++won == 100 ? "^ret" : "";
        else if (won)
            back++;
        else
            key = script.next();
        drawlist::begin_frame();
        drawlist::colour(0, 0, 0, 255);
        drawlist::clear();
        draw_scenes();
        (drawlist::end_frame() ? shown : skipped)++;
        Pixels on_screen = pixels();
        // The same pass drawn in full, letter by letter as before.
        text::use_cache(0);
        SDL_SetRenderDrawColor(game::ren, 0, 0, 0, 255);
        SDL_RenderClear(game::ren);
        draw_scenes();
        Pixels drawn = pixels();
        text::use_cache(1);
        if (on_screen != drawn) {
            size_t i = 0;
            while (on_screen[i] == drawn[i]) i++;
            FAIL() << "pass " << passes << " scene " << scene::current() << ": first difference at ("
                   << i % 320 << "," << i / 320 << ")";
        }
        put_pixels(on_screen);
        display::advance_anim();
        chance::seed(static_cast<unsigned>(passes));  // the rests seed from the clock
        step_scene(key);
    }
    EXPECT_EQ(back, 100) << "no victory in " << passes << " passes, floor " << dungeon_floor;
    for (int s : {scene::TITLE, scene::GAME, scene::SPELLMENU, scene::CASTMENU, scene::CARDPICKER,
                  scene::FADEBLACK, scene::FADEWHITE, scene::WINSCENE})
        EXPECT_GT(seen[s], 0) << "scene " << s << " never came up";
    EXPECT_GE(deepest, 3);
    EXPECT_GT(skipped, passes / 4);
    EXPECT_GT(shown, 200);
}

TEST_F(DrawList, AnIdleTitleIsPresentedOnlyWhenTheCursorBlinks) {
    ASSERT_EQ(scene::current(), scene::TITLE);
    std::vector<int> presented;
    for (int i = 0; i < 200; i++)
        if (pass("")) presented.push_back(i);
    EXPECT_EQ(presented, (std::vector<int>{0, 30, 60, 90, 120, 150, 180}));
}

TEST_F(DrawList, FadesAndTheCardRewardArePresentedEveryFrame) {
    for (int i = 0; i < 5; i++) pass("");
    fadeblack::reset(1, nullptr);
    int fading = 0, shown = 0;
    while (scene::current() == scene::FADEBLACK && fading < 100) fading++, shown += pass("");
    EXPECT_GT(fading, 20);
    EXPECT_EQ(shown, fading);

    cards::clear_deck();
    cardpicker::reset();
    ASSERT_EQ(scene::current(), scene::CARDPICKER);
    shown = 0;
    for (int i = 0; i < 100; i++) shown += pass(i % 7 == 0 ? "^r" : "");
    EXPECT_EQ(shown, 100);
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST_F(DrawList, WindowEventsThatLoseThePictureRedrawIt) {
    SDL_Event reset = {};
    reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_Event device = {};
    device.type = SDL_RENDER_DEVICE_RESET;
    const SDL_Event events[] = {window_event(SDL_WINDOWEVENT_EXPOSED), window_event(SDL_WINDOWEVENT_SHOWN),
                                window_event(SDL_WINDOWEVENT_RESTORED), window_event(SDL_WINDOWEVENT_MAXIMIZED),
                                window_event(SDL_WINDOWEVENT_SIZE_CHANGED), reset, device};
    pass("");
    Pixels picture = pixels();
    for (const SDL_Event& e : events) {
        SCOPED_TRACE(e.type == SDL_WINDOWEVENT ? "window event " + std::to_string(e.window.event)
                                               : "event " + std::to_string(e.type));
        ASSERT_EQ(pass(""), 0);
        // The window system lost the picture; only the event says so.
        SDL_Surface* s = driver_surface();
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
        EXPECT_EQ(getkey(), "");
        EXPECT_EQ(pass(""), 1);
        EXPECT_TRUE(pixels() == picture);
    }
}

TEST_F(DrawList, AMinimisedOrHiddenWindowDrawsNothingUntilShown) {
    for (Uint8 away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SCOPED_TRACE(int(away));
        pass("");
        SDL_Event e = window_event(away);
        SDL_PushEvent(&e);
        getkey();
        EXPECT_EQ(drawlist::hidden(), 1);
        Pixels before = pixels();
        long presented = drawlist::presented();
        // The name changes the picture every pass, yet nothing is drawn.
        for (const char* k : {"a", "b", "c", "^bs", "^bs", "^bs"}) EXPECT_EQ(pass(k), 0);
        EXPECT_TRUE(pixels() == before);
        EXPECT_EQ(drawlist::presented(), presented);
        e = window_event(away == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
        SDL_PushEvent(&e);
        getkey();
        EXPECT_EQ(drawlist::hidden(), 0);
        EXPECT_EQ(pass(""), 1);
    }
}

// A key script with long empty stretches: the title, typing, the game, the
// spell menu, aiming, walking into walls and monsters.
std::vector<std::string> quiet_script() {
    std::vector<std::string> keys;
    const char* steps[] = {"a", "^bs", "c", "a", "t", "^ret", "^r", "^d", "s", "^r", "^l", "z", "^u",
                           "z", "^l", "^l", "s", "x", "^u", "^u", "^r", "z", "^d", "s", "z", "x"};
    int gap = 3;
    for (const char* k : steps) {
        keys.insert(keys.end(), gap, "");
        keys.push_back(k);
        gap = (gap * 7 + 11) % 97;
    }
    keys.insert(keys.end(), 90, "");
    return keys;
}

struct Played {
    std::vector<Pixels> screens;  // after every pass
    std::string log;
    std::vector<logentry> combat;
    std::vector<int> scenes;
    int animstate, animtt, x, y;
    int slept = 0;  // passes neither drawn nor stepped
};

// The passes of the key script as the loop runs them: with `sleeping`, after
// an empty token the passes quiet_passes() names are not drawn nor stepped,
// only counted by the clock, up to the next key (which is then handled).
Played play(const std::vector<std::string>& keys, bool sleeping) {
    std::stringbuf out;
    floorcheck::coutto to{&out};
    // Both runs start alike: the spell menu's cursor, kept between games,
    // would otherwise carry the first run's last position into the second.
    reset_game_state();
    cheats = {"cota"};
    driver_open();
    titlemenu::reset();
    display::animstate = display::animtt = 0;
    drawlist::forget();
    Played run;
    size_t i = 0;
    while (i < keys.size()) {
        drawlist::begin_frame();
        drawlist::colour(0, 0, 0, 255);
        drawlist::clear();
        draw_scenes();
        drawlist::end_frame();
        run.screens.push_back(pixels());
        display::advance_anim();
        while (i < keys.size()) {
            std::string key = keys[i++];
            int quiet = key.empty() && sleeping ? quiet_passes() : 0;
            // The game seeds from the clock on a rest; here from the pass,
            // which both runs step on alike.
            chance::seed(static_cast<unsigned>(run.screens.size()));
            step_scene(key);
            if (quiet == 0 || i == keys.size()) break;
            for (int w = 0; w < quiet && i < keys.size(); w++) {
                run.screens.push_back(pixels());
                display::advance_anim();
                if (!keys[i].empty()) break;  // handled at the end of this slot
                if (w + 1 < quiet) i++, run.slept++;  // slept through: not stepped
            }
        }
    }
    run.log = out.str();
    run.combat = combat_log;
    run.scenes = scene::scenestack;
    run.animstate = display::animstate, run.animtt = display::animtt;
    run.x = playermob.x, run.y = playermob.y;
    return run;
}

TEST_F(DrawList, SleepingThroughQuietPassesShowsAndLogsTheSame) {
    std::vector<std::string> keys = quiet_script();
    Played awake = play(keys, false);
    Played asleep = play(keys, true);
    ASSERT_EQ(awake.screens.size(), keys.size());
    ASSERT_EQ(asleep.screens.size(), keys.size());
    for (size_t i = 0; i < keys.size(); i++) ASSERT_TRUE(awake.screens[i] == asleep.screens[i]) << "pass " << i;
    EXPECT_EQ(awake.log, asleep.log);
    EXPECT_EQ(awake.combat, asleep.combat);
    EXPECT_EQ(awake.scenes, asleep.scenes);
    EXPECT_EQ(awake.animstate, asleep.animstate);
    EXPECT_EQ(awake.animtt, asleep.animtt);
    EXPECT_EQ(awake.x, asleep.x);
    EXPECT_EQ(awake.y, asleep.y);
    EXPECT_EQ(awake.scenes, std::vector<int>{scene::GAME});  // the game started
    EXPECT_FALSE(awake.combat.empty());
    EXPECT_GT(asleep.slept, static_cast<int>(keys.size()) / 2);
}

}  // namespace
