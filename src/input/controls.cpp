#include "input/controls.h"

#include <signal.h>

#include "shell/audio.h"
#include "shell/drawlist.h"
#include "shell/game.h"
#include "shell/gamepad.h"
#include "input/keymap.h"
#include "input/mouse.h"
#include "platform/page.h"
#include "scenes/leaveask.h"
#include "scenes/helpscreen.h"
#include "scenes/loghistory.h"
#include "scenes/quitask.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "shell/settings.h"
#include "shell/window.h"

namespace controls {

int ending = 0;
int watching = 0;

namespace {

// The frame's input as read since begin_frame.
int command = keymap::NONE;  // its command key (keymap::COMMAND), NONE when none
int pressed = 0;   // 1 when a key (not its auto-repeat) or gamepad button went down
int repeated = 0;  // 1 when its token comes from a key's auto-repeat

int acted = 0;   // filter changed the scenes or the window this frame

volatile sig_atomic_t caught = 0;

void on_signal(int sig) { caught = sig; }

// Where F4 asks to leave the run: the dungeon, the spell menu, aiming.
bool in_run(int top) { return top == scene::GAME || top == scene::SPELLMENU || top == scene::CASTMENU; }

}  // namespace

void begin_frame() {
    command = keymap::NONE;
    pressed = 0;
    repeated = 0;
    acted = 0;
}

int stirred(const userinput& in) { return in.pressed || acted; }

void read(const SDL_Event& e, std::string& key) {
    if (e.type == SDL_KEYDOWN) {
        // A held key repeats its token, as always, but never opens or closes
        // an overlay: holding F1 or an arrow would make the help flicker.
        if (!e.key.repeat) pressed = 1;
        if (!key.empty() || command != keymap::NONE) return;
        int sym = e.key.keysym.sym;
        key = keymap::token(sym, scene::current());
        repeated = e.key.repeat != 0;
        if (key.empty() && !e.key.repeat) command = keymap::command(sym);
        return;
    }
    mouse::read(e);
    std::string t = gamepad::event(e);
    if (e.type == SDL_CONTROLLERBUTTONDOWN) pressed = 1;
    if (key.empty() && command == keymap::NONE) key = t;
}

userinput frame_input(const std::string& key) {
    userinput in(key);
    in.command = command;
    in.pressed = pressed;
    in.repeated = repeated;
    mouse::fill(in);
    return in;
}

int filter(userinput& in) {
    if (caught || page::ending()) return 1;
    if (ending) {
        ending = 0;  // said once
        return 1;
    }
    // What opens here takes the press: the new overlay is not closed by it.
    auto opened = [&in]() {
        in.pressed = 0;
        acted = 1;
    };
    int top = scene::current();
    if (in.token == "^q" && scenetable::overlay(top) && top != scene::QUITASK) {
        // The game's own overlays close on Escape as on any key; held, it
        // closes none, as no held key does.
        if (!in.repeated) scene::clear(static_cast<scene::SCENETYPE>(top));
        in.token.clear();
        opened();
        return 0;
    }
    if (in.token == "^q") {
        if (!settings::confirm_quit) return 1;
        if (scene::current() == scene::QUITASK) {
            // An Escape held down past the question is not its answer.
            if (!in.repeated) return 1;
            in.token.clear();
            return 0;
        }
        quitask::reset();
        in.token.clear();
        opened();
        return 0;
    }
    if (in.command == keymap::FULLSCREEN) {
        window::toggle_fullscreen(game::win, game::ren);
        drawlist::redraw();  // the same picture, at a new scale
        acted = 1;
    }
    // Anywhere, and never recorded: it changes nothing but what is heard.
    if (in.command == keymap::MUTE) audio::toggle_mute();
    // Over an overlay F1 and Tab are just key presses.
    if (scenetable::overlay(scene::current())) return 0;
    if (in.command == keymap::HELP) {
        helpscreen::reset();
        opened();
    } else if (in.command == keymap::HISTORY && scene::current() == scene::GAME) {
        loghistory::reset();
        opened();
    } else if (in.command == keymap::LEAVE && in_run(scene::current()) && !watching) {
        leaveask::reset();
        opened();
    }
    return 0;
}

void reset() {
    begin_frame();
    ending = 0;
    watching = 0;
}

void catch_signals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // A closed terminal or a stray signal whose default would kill the game
    // ends it as Escape does, with its run recorded.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaction(sig, &sa, nullptr);
    // A closed standard output: the console lines are lost, the game goes on.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int signalled() { return caught; }

}  // namespace controls
