#include "scenes/leaveask.h"

#include "draw/text.h"
#include "runs/runtrack.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/game.h"

namespace leaveask {

namespace {
const char* const QUESTION = "Leave this run? z: yes  x: no";
}

void reset() { scene::add(scene::LEAVEASK); }

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "z") {
        // Ended here as the program's end would end it; the world stays as
        // it is until the next game starts.
        runtrack::finish();
        scene::reset();
        titlemenu::reset();
    } else if (key == "x") {
        scene::clear(scene::LEAVEASK);
    }
    return 0;
}

void draw() {
    int w = text::width(QUESTION) + 24;
    int h = 28;
    SDL_Rect box = {(game::width - w) / 2, (game::height - h) / 2, w, h};
    overlay::parchment(box);
    text::shadowed(box.x + 12, box.y + 10, QUESTION, {200, 170, 120}, {90, 30, 10});
}

}  // namespace leaveask
