/*
 * Checks how SDL events become the short string tokens that drive the game, first at getkey and
 * the spare event routines, then through loopt, and last through a whole start of the program.
 * Keys puts made-up events into SDL's real queue and reads back the token and the printed text;
 * Loop adds a software renderer and a title scene on top. The queue, game::ren, the scene stack
 * and playermob are global, so the fixtures set them up before a test and take the renderer and
 * SDL down after it. Where the code under test blocks, an SDL timer supplies the event that lets
 * it go on.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "draw/display.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "input/keymap.h"
#include "mainloop_internal.h"
#include "scenes/scenes.h"
#include "canvas.h"
#include "support.h"
#include "shell/texture.h"
#include "shell/texture_internal.h"
#include "rules/world.h"
#include "fresh_fixture.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class Keys : public testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Starting video can queue events of its own. They are pumped in first, because the flush
        // removes just what has already reached the queue; left there, they could mix with the
        // events a test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }

    static void push(Uint32 type, SDL_Keycode sym = 0, Uint16 mod = KMOD_NONE) {
        SDL_Event e = {};
        e.type = type;
        // SDL_Event is a union, so the key fields are written for key events alone; for other
        // types they would overwrite bytes that mean something else. Those events stay zeroed
        // apart from the type.
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.mod = mod;
        }
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error, so comparing with 1 catches both failures. The assertion
        // leaves push, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void press(SDL_Keycode sym) { push(SDL_KEYDOWN, sym); }

    // The token of the queued events, and what getkey printed.
    static std::string token(std::string* printed = nullptr) {
        // gtest allows one stdout capture at a time, so this one is closed before returning and
        // the token waits in t meanwhile. A caller that passes no string loses the printed text.
        CaptureStdout();
        std::string t = getkey();
        std::string out = GetCapturedStdout();
        if (printed) *printed = out;
        return t;
    }
};

}  // namespace

TEST_F(Keys, EveryRecognisedKeycodeAndItsToken) {
    std::vector<std::pair<SDL_Keycode, std::string>> table = {
        {SDLK_ESCAPE, "^q"}, {SDLK_RETURN, "^ret"}, {SDLK_BACKSPACE, "^bs"}, {SDLK_DELETE, "^bs"},
        {SDLK_RIGHT, "^r"},  {SDLK_LEFT, "^l"},     {SDLK_DOWN, "^d"},       {SDLK_UP, "^u"},
    };
    // SDL's keycodes for letters and digits are their ASCII values, so the char serves both as the
    // keycode and as the expected one-letter token.
    for (char c = 'a'; c <= 'z'; c++) table.push_back({c, std::string(1, c)});
    for (char c = '0'; c <= '9'; c++) table.push_back({c, std::string(1, c)});
    for (const auto& row : table) {
        press(row.first);
        std::string printed;
        EXPECT_EQ(token(&printed), row.second) << row.first;
        EXPECT_EQ(printed, "") << row.first;
    }
}

TEST_F(Keys, OtherKeysGiveNothingAndPrintTheirCode) {
    for (SDL_Keycode sym : {SDLK_KP_1, SDLK_KP_ENTER, SDLK_SPACE, SDLK_LSHIFT, SDLK_F1, SDLK_TAB}) {
        press(sym);
        std::string printed;
        EXPECT_EQ(token(&printed), "") << sym;
        EXPECT_EQ(printed, "k " + std::to_string(sym) + "\n");
    }
    // Calling keytoken directly, with no event queued, shows that the code is printed there.
    // Keypad keycodes are the scancode with bit 30 set: 1073741824 + 88 = 1073741912.
    CaptureStdout();
    EXPECT_EQ(keytoken(SDLK_KP_ENTER), "");
    EXPECT_EQ(GetCapturedStdout(), "k 1073741912\n");
}

TEST_F(Keys, ModifiersAreNotConsulted) {
    // Shift held with a still gives the small letter, since the token follows the keycode and not
    // the character that would be typed.
    push(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
    EXPECT_EQ(token(), "a");
}

TEST_F(Keys, OnlyTheFirstRecognisedKeyCountsAndTheRestIsLost) {
    press(SDLK_h);
    press(SDLK_e);
    // One call empties the queue: h becomes the token and e is thrown away, so the second call
    // finds nothing.
    EXPECT_EQ(token(), "h");
    EXPECT_EQ(token(), "");  // not carried to the next frame
}

TEST_F(Keys, AnUnknownKeyBeforeARecognisedOne) {
    std::string printed;
    press(SDLK_SPACE);
    press(SDLK_x);
    press(SDLK_F2);  // after the token: dropped unseen
    EXPECT_EQ(token(&printed), "x");
    // The space is printed as 32 because it was looked up before x gave a token. F2 leaves no
    // line, so keys after the token are taken off the queue without being looked up.
    EXPECT_EQ(printed, "k 32\n");
}

TEST_F(Keys, QuitWinsInEitherOrder) {
    // The quit is tried before a key, after a key and after an unknown key. The second order is
    // the telling one: getkey has to read on past a token it already has, or the quit would be
    // missed.
    push(SDL_QUIT);
    press(SDLK_a);
    EXPECT_EQ(token(), "^q");
    press(SDLK_a);
    push(SDL_QUIT);
    EXPECT_EQ(token(), "^q");
    press(SDLK_SPACE);
    push(SDL_QUIT);
    EXPECT_EQ(token(), "^q");
}

TEST_F(Keys, OtherEventsAreDropped) {
    push(SDL_KEYUP, SDLK_a);
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_TEXTINPUT);
    EXPECT_EQ(token(), "");
    EXPECT_EQ(token(), "");  // and nothing waits in the queue
}

TEST_F(Keys, SpareEventRoutinesStopAtQuitOrAKey) {
    EXPECT_EQ(game::clearevents(), 0);  // empty queue
    press(SDLK_a);
    push(SDL_KEYUP, SDLK_a);
    // Key events do not stop clearevents; it gives 0 once the queue has run dry without a quit.
    EXPECT_EQ(game::clearevents(), 0);
    EXPECT_EQ(token(), "");  // all of it drained
    press(SDLK_a);
    push(SDL_QUIT);
    press(SDLK_b);
    // Here a is discarded, the quit ends the call with 1, and b is left for the next reader.
    EXPECT_EQ(game::clearevents(), 1);
    EXPECT_EQ(token(), "b");  // what came after the quit is still queued

    push(SDL_KEYUP, SDLK_a);
    push(SDL_MOUSEBUTTONDOWN);
    press(SDLK_c);
    press(SDLK_d);
    // The key release and the mouse button are skipped, c is consumed and ends the wait with 0,
    // and d stays queued. A quit ends the wait with 1 instead.
    EXPECT_EQ(game::waitkey(), 0);
    EXPECT_EQ(token(), "d");
    push(SDL_KEYUP, SDLK_a);
    push(SDL_QUIT);
    EXPECT_EQ(game::waitkey(), 1);

    // An empty queue is waited on until a key arrives.
    SDL_TimerID timer = SDL_AddTimer(
        40,
        [](Uint32, void*) -> Uint32 {
            // This runs on SDL's timer thread, from which SDL_PushEvent may be called. Returning 0
            // keeps the timer from firing again.
            SDL_Event e = {};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_e;
            SDL_PushEvent(&e);
            return 0;
        },
        nullptr);
    Uint32 start = SDL_GetTicks();
    EXPECT_EQ(game::waitkey(), 0);
    // The clock starts just after the timer of 40 ms was set, so the bound is 30 to leave room for
    // that gap and for coarse ticks. A waitkey that did not wait would show close to 0.
    EXPECT_GE(SDL_GetTicks() - start, 30u);
    SDL_RemoveTimer(timer);
}

namespace {

// The main loop over a software renderer; display::flip presents into it.
class Loop : public Keys {
protected:
    Canvas* screen = nullptr;
    void SetUp() override {
        // SDL has to be running before the canvas makes its renderer. The name is emptied below
        // because these tests read the typed letters back from it.
        Keys::SetUp();
        screen = new Canvas(320, 240);
        game::ren = screen->ren;
        ASSERT_NE(game::ren, nullptr);
        scene::scenestack = {scene::TITLE};
        playermob.name = "";
    }
    void TearDown() override {
        // The global pointer is cleared before its canvas goes, and the canvas goes before
        // SDL_Quit shuts down the library it was made with.
        game::ren = nullptr;
        delete screen;
        Keys::TearDown();
    }
};

Uint32 push_quit(Uint32 interval, void*) {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // A timer that rearms itself has to be removed by the test that set it, or quits would keep
    // arriving after loopt has returned.
    return interval;  // again until the loop has seen it
}

// One key, the first time only: it comes while the title sleeps.
Uint32 push_h_once(Uint32, void*) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_h;
    SDL_PushEvent(&e);
    return 0;
}

}  // namespace

TEST_F(Loop, AKeyThatEndsASleepReachesTheScene) {
    // The key comes at 100 ms and the quit at 400, which leaves the loop about 300 ms to wake and
    // hand h to the title before it ends.
    SDL_TimerID key = SDL_AddTimer(100, push_h_once, nullptr);
    SDL_TimerID quit = SDL_AddTimer(400, push_quit, nullptr);
    EXPECT_EQ(loopt(), 0);
    SDL_RemoveTimer(quit);
    SDL_RemoveTimer(key);
    EXPECT_EQ(playermob.name, "h");
}

TEST_F(Loop, TheQuitTokenNeverReachesTheScene) {
    press(SDLK_h);
    push(SDL_QUIT);
    // Both events are queued before the first frame, so the quit takes that frame's token and h is
    // dropped with it.
    EXPECT_EQ(loopt(), 0);
    EXPECT_EQ(playermob.name, "");
    EXPECT_EQ(scene::scenestack, std::vector<int>{scene::TITLE});
}

TEST_F(Loop, EscapeQuitsToo) {
    press(SDLK_ESCAPE);
    EXPECT_EQ(loopt(), 0);
    EXPECT_EQ(playermob.name, "");
}

TEST_F(Loop, EachFrameHandsItsTokenToTheTopScene) {
    press(SDLK_h);
    SDL_TimerID timer = SDL_AddTimer(60, push_quit, nullptr);
    EXPECT_EQ(loopt(), 0);
    SDL_RemoveTimer(timer);
    // Exactly one h, although the loop runs until the quit at about 60 ms: a token is not handed
    // over again in later frames.
    EXPECT_EQ(playermob.name, "h");
}

namespace {

// The name of the first of the game's images not in the data folder, or "".
std::string missing_image() {
    for (const char* f : {"font.png", "sprites.png", "crown.png"})
        if (!std::ifstream(data_dir() + "/" + f)) return f;
    return "";
}

// A copy of the game beside an app.xml of our own; its output and status.
std::string run_copy(const std::string& app_xml, int* status, const std::string& env = "") {
    // The process id keeps test programs running at the same time out of each other's folder.
    std::string dir = testing::TempDir() + "cota_startup_" + std::to_string(getpid());
    run_command("rm -rf '" + dir + "' && mkdir -p '" + dir + "/bin' && cp '" + bin_dir() + "/cota' '" +
                dir + "/bin/'");
    run_command("cp '" + data_dir() + "/font.png' '" + dir + "/'");
    // An empty text means no app.xml is written at all. The temporary stream closes at the end of
    // the statement, so the file is complete before the program starts.
    if (!app_xml.empty()) std::ofstream(dir + "/app.xml") << app_xml;
    // The env text stands before the command as a shell assignment and so holds for this one
    // process. Error output is merged in, since the expected lines may come from either stream.
    std::string out = run_command(env + " '" + dir + "/bin/cota' 2>&1", status);
    run_command("rm -rf '" + dir + "'");
    return out;
}

}  // namespace

using Entry = Fresh;

TEST_F(Entry, StartsTheTitleAndShutsDownAfterQuit) {
    ASSERT_EQ(missing_image(), "") << "the images are part of the build";
    // The timer is set first because run_game does not return until the loop has seen a quit.
    SDL_TimerID timer = SDL_AddTimer(50, push_quit, nullptr);
    char prog[] = "cota", word[] = "power5";
    char* argv[] = {prog, word, nullptr};
    CaptureStdout();
    int r = run_game(2, argv);
    std::string out = GetCapturedStdout();
    SDL_RemoveTimer(timer);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out.rfind("cota start\n", 0), 0u);
    // The program's own name is kept as the first entry, ahead of the word given to it.
    EXPECT_EQ(cheats, (std::vector<std::string>{"cota", "power5"}));
    EXPECT_EQ(display::camera.w, 27);
    EXPECT_EQ(display::camera.h, 20);
    ASSERT_FALSE(scene::scenestack.empty());
    EXPECT_EQ(scene::scenestack[0], scene::TITLE);
    EXPECT_TRUE(texture::textures.empty());
    EXPECT_EQ(game::ren, nullptr);
}

TEST_F(Entry, StartUpFailuresEndWithStatusOne) {
    // The app element is left open so that a case can add img lines before closing it.
    const std::string screen = "<app><screen width='320' height='240'/>";
    const struct {
        const char* what;
        std::string xml;
        std::string env;
        std::vector<std::string> lines;
    } cases[] = {
        {"no app.xml", "", "", {"error loading app.xml file: Failed to open file\n"}},
        {"broken app.xml", "<app><screen width='0' height='240'/></app>", "",
         {"error: in XML tag [app > screen]\n"}},
        {"missing image file", screen + "<img src='gone.png' name='qbfont'/></app>", "",
         {"IMG_LoadTexture Error: "}},
        {"no usable video", screen + "</app>", "SDL_VIDEODRIVER=nosuchdriver", {"SDL_Init Error: "}},
        // Without the sprite sheet or the crown nothing can be drawn; a missing
        // font only takes the text away.
        {"no sprites", screen + "</app>", "",
         {"get_texture error: texture not found: qbfont\n", "get_texture error: texture not found: images\n",
          "get_texture error: texture not found: crown\n"}},
        {"no crown", screen + "<img src='font.png' name='images'/></app>", "",
         {"get_texture error: texture not found: crown\n"}},
    };
    for (const auto& c : cases) {
        // Starting from -1 means a status that was never filled in cannot pass for the expected 1.
        int status = -1;
        std::string out = run_copy(c.xml, &status, c.env);
        EXPECT_EQ(status, 1) << c.what << "\n" << out;
        EXPECT_EQ(out.rfind("cota start\n", 0), 0u) << c.what << "\n" << out;
        for (const auto& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << c.what << "\n" << out;
    }
}
