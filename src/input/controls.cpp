#include "input/controls.h"

#include <signal.h>

#include "draw/drawlist.h"
#include "shell/game.h"
#include "input/gamepad.h"
#include "input/keymap.h"
#include "scenes/helpscreen.h"
#include "scenes/loghistory.h"
#include "scenes/quitask.h"
#include "scenes/scenes.h"
#include "shell/settings.h"
#include "shell/window.h"

namespace controls {

int command = keymap::NONE;
int pressed = 0;
int repeated = 0;

namespace {

int acted = 0;  // filter changed the scenes or the window this frame

volatile sig_atomic_t caught = 0;

void on_signal(int sig) { caught = sig; }

bool overlay_on_top() {
    int top = scene::current();
    return top == scene::HELP || top == scene::QUITASK || top == scene::LOGVIEW;
}

}  // namespace

void begin_frame() {
    command = keymap::NONE;
    pressed = 0;
    repeated = 0;
    acted = 0;
}

int stirred() { return pressed || acted; }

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
    std::string t = gamepad::event(e);
    if (e.type == SDL_CONTROLLERBUTTONDOWN) pressed = 1;
    if (key.empty() && command == keymap::NONE) key = t;
}

int filter(std::string& key) {
    if (caught) return 1;
    if (quitask::confirmed) {
        quitask::confirmed = 0;
        return 1;
    }
    if (key == "^q") {
        if (!settings::confirm_quit) return 1;
        if (scene::current() == scene::QUITASK) {
            // An Escape held down past the question is not its answer.
            if (!repeated) return 1;
            key.clear();
            return 0;
        }
        quitask::reset();
        key.clear();
        pressed = 0;
        acted = 1;
        return 0;
    }
    if (command == keymap::FULLSCREEN) {
        window::toggle_fullscreen(game::win, game::ren);
        drawlist::redraw();  // the same picture, at a new scale
        acted = 1;
    }
    if (overlay_on_top()) return 0;  // there F1 and Tab are just key presses
    if (command == keymap::HELP) {
        helpscreen::reset();
        pressed = 0;
        acted = 1;
    } else if (command == keymap::HISTORY && scene::current() == scene::GAME) {
        loghistory::reset();
        pressed = 0;
        acted = 1;
    }
    return 0;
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
