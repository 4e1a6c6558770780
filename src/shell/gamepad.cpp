/*
 * Turns SDL controller events into the tokens of the matching keys and keeps the list of open
 * controllers. Plug-in events add to that list and pull-out events take from it, both giving an
 * empty token; closing everything empties it.
 */
#include "shell/gamepad.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "shell/settings.h"

namespace gamepad {

namespace {

std::vector<SDL_GameController*> pads;

// Buttons without a case, such as X and the shoulders, give an empty token.
std::string button_token(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "^u";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "^d";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "^l";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "^r";
        case SDL_CONTROLLER_BUTTON_A: return "z";
        case SDL_CONTROLLER_BUTTON_B: return "x";
        case SDL_CONTROLLER_BUTTON_Y: return "s";
        case SDL_CONTROLLER_BUTTON_START: return "^ret";
        // Without the question a pad's Back would end the run at a touch.
        case SDL_CONTROLLER_BUTTON_BACK: return settings::confirm_quit ? "^q" : "";
        default: return "";
    }
}

}  // namespace

std::string event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event `which` is a device index. Opening a controller that is already open
            // gives the same pointer with its reference count raised, so the duplicate branch
            // below closes once to give that extra reference back.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                std::cerr << "gamepad: " << SDL_GetError() << "\n";
                return "";
            }
            // SDL reports a pad present at start-up and may report it again.
            if (std::find(pads.begin(), pads.end(), c) == pads.end())
                pads.push_back(c);
            else
                SDL_GameControllerClose(c);
            return "";
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here `which` is an instance id, not a device index. The lookup gives null for a
            // controller that is not open, and then nothing is closed.
            SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto at = std::find(pads.begin(), pads.end(), c);
            if (c && at != pads.end()) {
                SDL_GameControllerClose(c);
                pads.erase(at);
            }
            return "";
        }
        case SDL_CONTROLLERBUTTONDOWN: return button_token(e.cbutton.button);
        default: return "";
    }
}

int count() { return static_cast<int>(pads.size()); }

void close_all() {
    for (SDL_GameController* c : pads) SDL_GameControllerClose(c);
    pads.clear();
}

}  // namespace gamepad
