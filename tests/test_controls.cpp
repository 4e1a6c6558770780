// The keys beyond the token table: the settings' extra keys, F1, F11, Tab,
// the quit question and gamepads, as the main loop reads a frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/action_internal.h"
#include "input/controls.h"
#include "fresh_fixture.h"
#include "shell/gamepad.h"
#include "rules/gamestate.h"
#include "input/keymap.h"
#include "mainloop_internal.h"
#include "playdriver.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/loghistory_internal.h"
#include "scenes/quitask.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "rules/deck.h"
#include "shell/audio.h"
#include "shell/problems.h"
#include "shell/settings.h"
#include "base/cards.h"
#include "rules/deck.h"
#include "support.h"
#include "rules/world.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using stack = std::vector<int>;

namespace {

// Feeds real SDL events through the same steps as a frame of the game. press, hold and push_quit
// only put an event in SDL's queue; nothing happens until frame_input reads it, so several events
// can be made to share one frame.
class Controls : public Fresh {
protected:
    void SetUp() override {
        Fresh::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Starting SDL can queue events of its own, such as devices found. They are collected and
        // thrown away so that the first frame sees only what the test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        settings::reset();
        controls::begin_frame();
    }
    void TearDown() override {
        // The open pads belong to SDL and must be closed while it is still running. The settings
        // are globals, which would otherwise carry over into the next test.
        gamepad::close_all();
        settings::reset();
        SDL_Quit();
    }

    // A repeat of 1 is how SDL marks the events of a key that is being held down. The event may
    // live on the stack because SDL_PushEvent copies it into the queue.
    static void press(SDL_Keycode sym, int repeat = 0) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = static_cast<Uint8>(repeat);
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    static void hold(SDL_Keycode sym) { press(sym, 1); }
    static void push_quit() {
        SDL_Event e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    // One frame's input as the main loop handles it; 1 when the game ends.
    static inline userinput last;  // that frame's input, as filtered
    // The order matters: the filter sees the input first and may end the game or deal with
    // overlays, and the scene on top is stepped only if the game goes on. The input is kept in
    // last so that a test can ask about it afterwards.
    static int frame_input(std::string* printed = nullptr) {
        // Keys without a token print a line. Capturing it lets a test compare the text and keeps
        // it out of the test's own output.
        CaptureStdout();
        last = controls::frame_input(getkey());
        int end = controls::filter(last);
        if (!end) step_top(last);
        // The capture has to be closed on every frame, ended or not, because googletest allows
        // only one at a time.
        std::string out = GetCapturedStdout();
        if (printed) *printed = out;
        return end;
    }
};

}  // namespace

// Asks the key table directly, without events, for each mix of the two settings, scene by scene.
// The title is the scene to watch: names are typed there, so h, j, k and l must stay letters,
// while the keypad may still act as arrows.
TEST_F(Controls, KeyTokensWithAndWithoutTheExtraKeys) {
    using namespace scene;
    struct row {
        int numpad, vi, scene;
        SDL_Keycode sym;
        const char* token;  // "" with its "k" line printed
    };
    const row rows[] = {
        // Off: the keypad and h/j/k/l as they always were.
        {0, 0, GAME, SDLK_KP_8, ""},
        {0, 0, GAME, SDLK_KP_ENTER, ""},
        {0, 0, GAME, SDLK_h, "h"},
        {0, 0, TITLE, SDLK_l, "l"},
        // The keypad, in every scene, the title too.
        {1, 0, GAME, SDLK_KP_8, "^u"},
        {1, 0, GAME, SDLK_KP_2, "^d"},
        {1, 0, SPELLMENU, SDLK_KP_4, "^l"},
        {1, 0, CARDPICKER, SDLK_KP_6, "^r"},
        {1, 0, CASTMENU, SDLK_KP_5, "z"},
        {1, 0, TITLE, SDLK_KP_ENTER, "^ret"},
        {1, 0, WINSCENE, SDLK_KP_ENTER, "^ret"},
        {1, 0, GAME, SDLK_KP_1, ""},  // not one of the keypad's arrows
        {1, 0, GAME, SDLK_h, "h"},
        {1, 0, GAME, SDLK_8, "8"},
        // h/j/k/l: arrows wherever letters are not typed.
        {0, 1, GAME, SDLK_h, "^l"},
        {0, 1, GAME, SDLK_j, "^d"},
        {0, 1, SPELLMENU, SDLK_k, "^u"},
        {0, 1, CASTMENU, SDLK_l, "^r"},
        {0, 1, CARDPICKER, SDLK_h, "^l"},
        {0, 1, LOGVIEW, SDLK_k, "^u"},
        {0, 1, TITLE, SDLK_h, "h"},
        {0, 1, TITLE, SDLK_k, "k"},
        {0, 1, GAME, SDLK_z, "z"},
        {0, 1, GAME, SDLK_KP_8, ""},
        {1, 1, TITLE, SDLK_KP_6, "^r"},
        {1, 1, GAME, SDLK_j, "^d"},
        {1, 1, TITLE, SDLK_j, "j"},
    };
    for (const row& r : rows) {
        settings::numpad_keys = r.numpad;
        settings::vi_keys = r.vi;
        CaptureStdout();
        std::string t = keymap::token(r.sym, r.scene);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(t, r.token) << r.sym << " in scene " << r.scene;
        // An empty token and a printed "k" line go together: SDLK_KP_8 with the keypad setting off
        // gives both, and with it on gives "^u" and prints nothing.
        EXPECT_EQ(out, *r.token ? "" : "k " + std::to_string(r.sym) + "\n") << r.sym;
    }
}

TEST_F(Controls, HelpOpensOverEverySceneAndAnyKeyClosesItUnseen) {
    using namespace scene;
    struct row {
        // The scene stack when F1 is pressed, and the scene the help should explain. That is the
        // top one, except under a fade, where it is the scene below.
        stack before;
        int from;
    };
    const row rows[] = {
        {{TITLE}, TITLE},
        {{TITLE, FADEBLACK}, TITLE},
        {{GAME}, GAME},
        {{GAME, SPELLMENU}, SPELLMENU},
        {{GAME, SPELLMENU, CASTMENU}, CASTMENU},
        {{GAME, CARDPICKER}, CARDPICKER},
        {{WINSCENE}, WINSCENE},
    };
    for (const row& r : rows) {
        scene::scenestack = r.before;
        // The title types letters into this name, so an "a" that closed the help and then slipped
        // through would show up here.
        playermob.name = "";
        press(SDLK_F1);
        std::string printed;
        EXPECT_EQ(frame_input(&printed), 0);
        // SDL makes this key code from scancode 58 with bit 30 set: 1073741824 + 58 = 1073741882.
        EXPECT_EQ(printed, "k 1073741882\n");  // as every key without a token
        stack open = r.before;
        open.push_back(HELP);
        EXPECT_EQ(scene::scenestack, open);
        EXPECT_EQ(helpscreen::from, r.from);
        EXPECT_EQ(frame_input(), 0);  // stays on empty frames
        EXPECT_EQ(scene::current(), HELP);
        press(SDLK_a);
        EXPECT_EQ(frame_input(), 0);
        EXPECT_EQ(scene::scenestack, r.before);
        EXPECT_EQ(playermob.name, "");  // the key went no further
    }
    // A key without a token closes it too, and F1 again.
    for (SDL_Keycode closer : {SDLK_SPACE, SDLK_F1}) {
        scene::scenestack = {GAME};
        press(SDLK_F1);
        frame_input();
        press(closer);
        frame_input();
        EXPECT_EQ(scene::scenestack, stack{GAME}) << closer;
    }
    // Escape closes it as any key does, and the game goes on.
    scene::scenestack = {GAME};
    press(SDLK_F1);
    frame_input();
    // With confirm_quit off, Escape would end the game from here, so the 0 below shows that the
    // help takes the key before the quit rule does.
    press(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 0);
    EXPECT_EQ(scene::scenestack, stack{GAME});
}

// The verdict is about the input, not its effect: a fresh press of SDLK_KP_1 stirs the loop
// although it has neither a token nor a use, while a frame without events does not.
TEST_F(Controls, InputWithoutATokenThatChangesThePictureKeepsTheLoopAwake) {
    struct row {
        int confirm;
        SDL_Keycode sym;  // SDLK_UNKNOWN: no event at all
        int stirred;
    };
    const row rows[] = {
        {0, SDLK_UNKNOWN, 0}, {0, SDLK_F1, 1},     {0, SDLK_F11, 1}, {0, SDLK_SPACE, 1},
        {1, SDLK_ESCAPE, 1},  {0, SDLK_KP_1, 1},
    };
    for (const row& r : rows) {
        settings::confirm_quit = r.confirm;
        // Set for every row, since the F1 row leaves the help open over the title.
        scene::scenestack = {scene::TITLE};
        if (r.sym != SDLK_UNKNOWN) press(r.sym);
        frame_input();
        EXPECT_EQ(controls::stirred(last), r.stirred) << r.sym;
    }
    press(SDLK_F1);
    // Press and repeat arrive in the same frame, as happens with a slow frame. The help is left
    // open, and the next frame then brings only a repeat.
    hold(SDLK_F1);
    frame_input();
    hold(SDLK_SPACE);
    frame_input();
    EXPECT_EQ(controls::stirred(last), 0);  // a held key changes no overlay
}

TEST_F(Controls, TabOpensTheHistoryInTheDungeonOnly) {
    using namespace scene;
    // The game has to be on top, not just somewhere in the stack: with the spell menu or the card
    // offer over it, Tab does nothing.
    for (const stack& s : {stack{TITLE}, stack{GAME, SPELLMENU}, stack{GAME, CARDPICKER}}) {
        scene::scenestack = s;
        press(SDLK_TAB);
        frame_input();
        EXPECT_EQ(scene::scenestack, s);
    }
    scene::scenestack = {GAME};
    press(SDLK_TAB);
    frame_input();
    EXPECT_EQ(scene::scenestack, (stack{GAME, LOGVIEW}));
    press(SDLK_F1);  // overlays do not stack on overlays: the key closes it
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{GAME});
}

TEST_F(Controls, TheHistoryScrollsWithinTheLog) {
    // With 50 lines and 28 rows on the screen the offset can reach 50 - 28 = 22, so the 30 steps
    // each way below run well past both ends.
    for (int i = 0; i < 50; i++) combat_log.push_back({i % 2, "line " + std::to_string(i)});
    scene::scenestack = {scene::GAME};
    loghistory::reset();
    int rows = loghistory::rows();
    // The limits below are worked out from this height, so the test stops here if it is another.
    ASSERT_EQ(rows, 28);  // a 320 x 240 screen
    EXPECT_EQ(loghistory::max_offset(), 50 - rows);
    for (int i = 0; i < 30; i++) step_scene("^u");
    EXPECT_EQ(loghistory::offset, 50 - rows);  // the oldest line reached, no further
    for (int i = 0; i < 30; i++) step_scene("^d");
    EXPECT_EQ(loghistory::offset, 0);
    EXPECT_EQ(scene::current(), scene::LOGVIEW);
    step_scene("z");  // a held key's repeat
    EXPECT_EQ(scene::current(), scene::LOGVIEW);
    // The local name hides the fixture's press within this test. An input counts as a fresh key
    // only with pressed set, which step_scene leaves out.
    userinput press("z");
    press.pressed = 1;
    step_top(press);
    EXPECT_EQ(scene::scenestack, stack{scene::GAME});
    // Three lines are fewer than the rows, and 3 - 28 would be negative; the limit has to stop at
    // 0 so that "^u" does not move the view.
    combat_log.resize(3);
    loghistory::reset();
    EXPECT_EQ(loghistory::max_offset(), 0);
    step_scene("^u");
    EXPECT_EQ(loghistory::offset, 0);
}

TEST_F(Controls, QuitAsksFirstOnlyWithConfirmQuit) {
    scene::scenestack = {scene::GAME};
    // With the setting off, both Escape and the window's close button end the game in the same
    // frame, with no question put on the stack.
    press(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 1);  // as always
    push_quit();
    EXPECT_EQ(frame_input(), 1);

    settings::confirm_quit = 1;
    // In the first row Escape opens the question, x takes it away, and the s that follows reaches
    // the game again and opens the spell menu. In the second row another Escape counts as a yes.
    struct row {
        std::vector<SDL_Keycode> keys;  // 0 for the window's close button
        std::vector<int> ends;          // filter's verdict frame by frame
        int top;                        // the scene on top after the last frame
    };
    const row rows[] = {
        {{SDLK_ESCAPE, SDLK_x, SDLK_s}, {0, 0, 0}, scene::SPELLMENU},
        {{SDLK_ESCAPE, SDLK_ESCAPE}, {0, 1}, scene::QUITASK},
        {{0, 0}, {0, 1}, scene::QUITASK},
        {{0, SDLK_z, SDLK_UNKNOWN}, {0, 0, 1}, scene::QUITASK},  // yes ends the next frame
        {{SDLK_ESCAPE, SDLK_a, SDLK_RIGHT, SDLK_F1, SDLK_TAB}, {0, 0, 0, 0, 0}, scene::QUITASK},
        {{SDLK_ESCAPE, SDLK_a, SDLK_x}, {0, 0, 0}, scene::GAME},
    };
    for (const row& r : rows) {
        scene::scenestack = {scene::GAME};
        for (size_t i = 0; i < r.keys.size(); i++) {
            if (r.keys[i] == 0)
                push_quit();
            else if (r.keys[i] != SDLK_UNKNOWN)
                press(r.keys[i]);
            // r refers into the array, so its address minus the start of the array is the row's
            // number.
            EXPECT_EQ(frame_input(), r.ends[i]) << "frame " << i << " of row " << (&r - rows);
        }
        EXPECT_EQ(scene::current(), r.top) << "row " << (&r - rows);
    }
    // x goes back to the very scene, which has not moved.
    scene::scenestack = {scene::GAME};
    // A strip of three free squares with the player on the first. An arrow that leaked past the
    // question would move him to column 2.
    gmap = {"#####", "#...#", "#####"};
    playermob = mob();
    playermob.x = 1, playermob.y = 1;
    press(SDLK_ESCAPE);
    frame_input();
    press(SDLK_RIGHT);
    frame_input();
    EXPECT_EQ(playermob.x, 1);
    press(SDLK_x);
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{scene::GAME});
}

TEST_F(Controls, AHeldKeyRepeatsItsTokenButNeverOpensOrClosesAnOverlay) {
    scene::scenestack = {scene::GAME};
    // A repeat without a first press, as when a key was already down before the scene appeared,
    // must not open the help.
    hold(SDLK_F1);
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{scene::GAME});
    press(SDLK_F1);
    frame_input();
    EXPECT_EQ(scene::current(), scene::HELP);
    // Tries the key that opened the help, a key with an arrow token and a letter; the same right
    // arrow freshly pressed closes it a few lines below.
    for (SDL_Keycode held : {SDLK_F1, SDLK_RIGHT, SDLK_a}) {
        hold(held);
        frame_input();
        EXPECT_EQ(scene::current(), scene::HELP) << held;
    }
    press(SDLK_RIGHT);
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{scene::GAME});

    // Escape held past the question does not answer it.
    settings::confirm_quit = 1;
    // Press, repeat, press: the first opens the question, the repeat is ignored, and only the
    // second real press counts as the answer.
    press(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 0);
    hold(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 0);
    EXPECT_EQ(scene::current(), scene::QUITASK);
    press(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 1);
    // Without the question a held Escape quits, as it always did.
    settings::confirm_quit = 0;
    // A frame that ends the game leaves the stack as it was, so the question is still on it and
    // has to be removed by hand.
    scene::scenestack = {scene::GAME};
    hold(SDLK_ESCAPE);
    EXPECT_EQ(frame_input(), 1);
}

// Looks for phrases and not whole pages, so that the wording may change around them. The cards and
// the F1 and Esc lines are wanted in every scene.
TEST_F(Controls, HelpTextForEachScene) {
    using namespace scene;
    struct row {
        int scene;
        const char* has;
    };
    const row rows[] = {
        {TITLE, "type your name"}, {TITLE, "Return"},         {GAME, "spell menu"},
        {GAME, "Tab"},             {SPELLMENU, "play it"},    {CASTMENU, "jump"},
        {CARDPICKER, "take it"},   {WINSCENE, "back to the title"},
        {TITLE, "F2"},             {GAME, "F4"},              {SPELLMENU, "F4"},
        {CASTMENU, "F4"},          {GAME, "click"},           {SPELLMENU, "click"},
        {CASTMENU, "click"},       {CARDPICKER, "click"},     {DEATHSUMMARY, "Death summary"},
        {DEATHSUMMARY, "Return"},  {TITLE, "F3"},
    };
    // Joins a page into one string and checks on the way that no line is wider than the help's
    // columns. It uses EXPECT, as googletest's ASSERT works only in functions that return nothing.
    auto text = [](int s) {
        std::string all;
        for (const helpscreen::line& l : helpscreen::lines(s)) {
            EXPECT_LE(l.text.size(), size_t(helpscreen::COLUMNS)) << l.text;
            all += l.text + "\n";
        }
        return all;
    };
    for (const row& r : rows) {
        std::string all = text(r.scene);
        EXPECT_NE(all.find(r.has), std::string::npos) << r.scene << ":\n" << all;
        for (const char* card : {"Spade", "Heart", "Club", "Diamond", "F1 help", "Esc quit"})
            EXPECT_NE(all.find(card), std::string::npos) << card;
    }
    // The settings file's path, wrapped after a slash where it must be.
    std::vector<helpscreen::line> all = helpscreen::lines(TITLE);
    std::string path;
    // Walks back from the last line to the nearest heading and puts each piece in front of what it
    // has, without its one leading space. The index is lowered inside the condition, so the body
    // sees the line just tested and the loop stops safely at the first one.
    for (size_t i = all.size(); i-- > 0 && !all[i].heading;) path = all[i].text.substr(1) + path;
    EXPECT_EQ(path, "/nonexistent/cota-tests/config/cota/settings.ini");
    EXPECT_EQ(all.back().text, " cota/settings.ini");
    // The floor and seed only while a game runs.
    scene::scenestack = {TITLE};
    EXPECT_EQ(text(TITLE).find("Floor"), std::string::npos);
    // The game counts as running even with the spell menu on top of it.
    scene::scenestack = {GAME, SPELLMENU};
    dungeon_floor = 4;
    seed = 3435;
    EXPECT_NE(text(SPELLMENU).find("Floor 4   seed 3435"), std::string::npos);

    // The extra keys are named where they work.
    settings::vi_keys = 1;
    settings::numpad_keys = 1;
    settings::confirm_quit = 1;
    // The title's help must leave these keys out even with the setting on, because there they type
    // letters of the name.
    EXPECT_EQ(text(TITLE).find("h j k l"), std::string::npos);
    EXPECT_NE(text(TITLE).find("keypad"), std::string::npos);
    EXPECT_NE(text(GAME).find("h j k l"), std::string::npos);
    EXPECT_NE(text(GAME).find("Esc asks"), std::string::npos);
    settings::reset();

    // A dead end is named first, with the way out.
    scene::scenestack = {GAME};
    // A closed room, no monsters and a deck of nothing but hearts: neither walking nor any card
    // leads on.
    cards::deck = {CARD_HEART};
    set_map(walled_room(5, 4), FOG_VISIBLE);
    gmobs.clear();
    playermob.x = playermob.y = 1;
    std::vector<helpscreen::line> page = helpscreen::lines(GAME);
    // Guards the fixed indexes that follow, where a shorter page would be read past its end.
    ASSERT_GT(page.size(), 3u);
    EXPECT_EQ(page[2].text, "Dead end: no way on from here");
    EXPECT_NE(page[3].text.find("F4"), std::string::npos);
    // The map is indexed by row and then column, so this is x = 3, y = 2. A ladder the player can
    // walk to is a way on, and the warning goes.
    gmap[2][3] = TILE_LADDER;
    EXPECT_EQ(text(GAME).find("Dead end"), std::string::npos);

    // The files' problems last, wrapped; the cards give way when all would
    // not fit.
    testing::internal::CaptureStderr();
    // A reported problem is printed to stderr at once and also kept for the help page; the capture
    // checks the first before the page is asked for the second.
    problems::report("/a/rather/long/folder/name/settings.ini:3: unknown key 'speed'");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "/a/rather/long/folder/name/settings.ini:3: unknown key 'speed'\n");
    page = helpscreen::lines(GAME);
    // The heading and two lines of text end the page. The second of them is a continuation whose
    // leading space is dropped to join the message again.
    EXPECT_EQ(page[page.size() - 3].text, "Problems");
    EXPECT_EQ(page[page.size() - 2].text + page.back().text.substr(1),
              " /a/rather/long/folder/name/settings.ini:3: unknown key 'speed'");
    EXPECT_NE(text(GAME).find("Spade"), std::string::npos);
    // Given a limit of 24 lines, the page must give up the card descriptions before the problem,
    // which stays the last line.
    std::vector<helpscreen::line> fitted = helpscreen::lines(GAME, 24);
    EXPECT_LE(fitted.size(), 24u);
    EXPECT_EQ(fitted.back().text, page.back().text);
    std::string joined;
    for (const helpscreen::line& l : fitted) joined += l.text;
    EXPECT_EQ(joined.find("Spade"), std::string::npos);
}

// Plays a real game from the title with a virtual pad, so the button presses pass through SDL and
// the game's own pad handling.
TEST_F(Controls, AGamepadMovesThePlayerAndPlaysACard) {
    driver_open();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    cheats = {"cota"};
    scene::scenestack.clear();
    titlemenu::reset();
    ASSERT_TRUE(start_from_title("knight"));
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The pad is opened only when a frame handles the event of its arrival, which may take more
    // than one; the limit of five keeps a failure from looping for ever.
    for (int i = 0; i < 5 && gamepad::count() == 0; i++) frame_input();
    ASSERT_EQ(gamepad::count(), 1);
    // SDL finds a joystick by its instance id only once it has been opened, which the count above
    // has made sure of.
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr);
    // One frame with the button down and one with it up, so that the next call is a new press. The
    // result is that of the first frame, where the press takes effect.
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
        int end = frame_input();
        SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
        frame_input();
        return end;
    };

    // The first free square beside the player, by its D-pad button.
    const struct {
        SDL_GameControllerButton b;
        int dx, dy;
    } dirs[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, 0, -1},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 0},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0}};
    bool moved = false;
    for (const auto& d : dirs) {
        int x = playermob.x, y = playermob.y;
        // The dungeon is not laid out by the test, so any side may be a wall or taken. Blocked
        // sides are skipped, and the flag checked afterwards shows that one was free.
        if (action::collision(x + d.dx, y + d.dy) != action::COLLISION_FREE) continue;
        button(d.b);
        EXPECT_EQ(playermob.x, x + d.dx);
        EXPECT_EQ(playermob.y, y + d.dy);
        EXPECT_EQ(movecount, 1);
        moved = true;
        // One step is enough, and the move count of 2 further down relies on there being no more.
        break;
    }
    EXPECT_TRUE(moved);

    // Y opens the spell menu, A plays the heart.
    ASSERT_EQ(cards::hand, std::vector<int>{1});
    // Opening the menu costs no move; playing the card does, which brings the count from 1 to 2,
    // and it returns to the game with the hand empty.
    button(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(scene::current(), scene::SPELLMENU);
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(scene::current(), scene::GAME);
    EXPECT_TRUE(cards::hand.empty());
    EXPECT_EQ(movecount, 2);

    // Back quits only when it asks first.
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_BACK), 0);
    EXPECT_EQ(scene::current(), scene::GAME);
    settings::confirm_quit = 1;
    button(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(scene::current(), scene::QUITASK);
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(scene::current(), scene::GAME);

    SDL_JoystickDetachVirtual(index);
    // The removal too arrives as an event, so frames are run until the pad has been let go, before
    // the driver is closed.
    for (int i = 0; i < 5 && gamepad::count() > 0; i++) frame_input();
    EXPECT_EQ(gamepad::count(), 0);
    driver_close();
}

// Crosses each key with each overlay, fresh and held, with the quit question on and off. In short,
// a fresh key closes the reading screens and the questions stay until they get an answer, while a
// repeat changes nothing, with one exception for Escape.
TEST_F(Controls, HeldAndPressedKeysOverEveryOverlay) {
    using namespace scene;
    enum outcome { STAYS, CLOSES, ENDS };
    // The overlays in the order of the columns below, each over its screen.
    const int overlays[] = {HELP, QUITASK, LOGVIEW, RUNSVIEW, LEAVEASK, RESUMELIST};
    const int under[] = {GAME, GAME, GAME, TITLE, GAME, TITLE};
    // The key, whether it is a repeat, the confirm_quit setting, and then one outcome for each
    // overlay. A held Escape over the quit question ends the game with the setting at 0 but is
    // ignored with it at 1.
    struct row {
        SDL_Keycode sym;
        int held, confirm;
        outcome help, quit, log, runs, leave, resume;
    };
    // Escape closes the game's own overlays; the quit question it answers.
    const row rows[] = {
        {SDLK_a, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_RIGHT, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_SPACE, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_F1, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_F2, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_F3, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_F4, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_TAB, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_F1, 0, 1, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},
        {SDLK_RETURN, 0, 0, CLOSES, STAYS, CLOSES, CLOSES, STAYS, CLOSES},  // no run to continue
        {SDLK_ESCAPE, 0, 0, CLOSES, ENDS, CLOSES, CLOSES, CLOSES, CLOSES},
        {SDLK_ESCAPE, 0, 1, CLOSES, ENDS, CLOSES, CLOSES, CLOSES, CLOSES},
        {SDLK_a, 1, 0, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_RIGHT, 1, 0, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_F1, 1, 0, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_F2, 1, 0, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_F3, 1, 0, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_TAB, 1, 1, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_ESCAPE, 1, 0, STAYS, ENDS, STAYS, STAYS, STAYS, STAYS},
        {SDLK_ESCAPE, 1, 1, STAYS, STAYS, STAYS, STAYS, STAYS, STAYS},
    };
    // Every overlay of the scene table has its column.
    std::vector<int> all;
    // Asks the scene table about every number below 64, so a new overlay in that range fails the
    // test until it is given a column.
    for (int kind = 0; kind < 64; kind++)
        if (scenetable::overlay(kind)) all.push_back(kind);
    ASSERT_EQ(all, std::vector<int>(std::begin(overlays), std::end(overlays)));

    for (const row& r : rows) {
        const outcome want[] = {r.help, r.quit, r.log, r.runs, r.leave, r.resume};
        for (int i = 0; i < 6; i++) {
            settings::confirm_quit = r.confirm;
            stack before = {under[i], overlays[i]};
            scene::scenestack = before;
            // An empty name and a free square to the right make a leak visible: a letter would
            // lengthen the name and a right arrow would move the player to column 2.
            playermob = mob();
            gmap = {"#####", "#...#", "#####"};
            playermob.x = 1, playermob.y = 1;
            press(r.sym, r.held);
            int end = frame_input();
            std::string at = "key " + std::to_string(r.sym) + (r.held ? " held" : "") +
                             (r.confirm ? " confirm_quit" : "") + " over scene " + std::to_string(overlays[i]);
            stack after = want[i] == CLOSES ? stack{under[i]} : before;
            EXPECT_EQ(end, want[i] == ENDS) << at;
            // The stack is compared only when the game goes on; when it ends, the returned 1 is
            // all that counts.
            if (want[i] != ENDS) {
                EXPECT_EQ(scene::scenestack, after) << at;
            }
            // The key went no further: no letter typed, no step taken.
            EXPECT_EQ(playermob.name, "") << at;
            EXPECT_EQ(playermob.x, 1) << at;
        }
    }
}

TEST_F(Controls, HeldF2NeverOpensOrClosesTheBestRuns) {
    scene::scenestack = {scene::TITLE};
    // Comes before any real press, so the list must not open from a repeat alone.
    hold(SDLK_F2);
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{scene::TITLE});
    press(SDLK_F2);
    frame_input();
    EXPECT_EQ(scene::current(), scene::RUNSVIEW);
    for (int i = 0; i < 4; i++) {
        hold(SDLK_F2);
        frame_input();
        EXPECT_EQ(scene::current(), scene::RUNSVIEW) << "repeat " << i;
    }
    press(SDLK_F2);
    frame_input();
    // The key is still down after the press that closed the list. Were repeats counted, the first
    // of these would open it again.
    for (int i = 0; i < 4; i++) {
        hold(SDLK_F2);
        frame_input();
        EXPECT_EQ(scene::scenestack, stack{scene::TITLE}) << "repeat " << i;
    }
    // F1 over the best runs closes them; the help does not open on top.
    press(SDLK_F2);
    frame_input();
    press(SDLK_F1);
    frame_input();
    EXPECT_EQ(scene::scenestack, stack{scene::TITLE});
}

TEST_F(Controls, F5MutesAndUnmutesAnywhereAndIsNoKeyOfTheGame) {
    using namespace scene;
    // Two plain scenes and two with something on top, to show that the key works whatever is in
    // front.
    for (stack s : {stack{TITLE}, stack{GAME}, stack{GAME, SPELLMENU}, stack{GAME, CARDPICKER}}) {
        scene::scenestack = s;
        int moves = movecount;
        press(SDLK_F5);
        std::string printed;
        EXPECT_EQ(frame_input(&printed), 0);
        // Scancode 62 with bit 30 set: 1073741824 + 62 = 1073741886. Muting does not give the key
        // a token, so the line is printed like that of any unknown key.
        EXPECT_EQ(printed, "k 1073741886\n");  // as before it muted anything
        EXPECT_EQ(audio::muted, 1);
        EXPECT_EQ(scene::scenestack, s);  // it opens and closes nothing
        EXPECT_EQ(movecount, moves);
        press(SDLK_F5);
        frame_input();
        EXPECT_EQ(audio::muted, 0);
    }
    // Over the help it mutes, and closes it as any key does.
    scene::scenestack = {GAME, HELP};
    // One press has two effects here, as the key mutes the sound and still counts as the key that
    // closes the help.
    press(SDLK_F5);
    frame_input();
    EXPECT_EQ(audio::muted, 1);
    EXPECT_EQ(scene::scenestack, stack{GAME});
    audio::muted = 0;
    // Held down, it does not flicker.
    press(SDLK_F5);
    frame_input();
    // If the repeat were taken as another press, it would switch the sound back on and muted would
    // be 0.
    hold(SDLK_F5);
    frame_input();
    EXPECT_EQ(audio::muted, 1);
    // The flag is a global and is put back by hand, so that the tests after this one start with
    // the sound on.
    audio::muted = 0;
}
