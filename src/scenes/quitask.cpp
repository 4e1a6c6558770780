#include "scenes/quitask.h"

#include "draw/text.h"
#include "shell/game.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"

namespace quitask {

int confirmed = 0;

namespace {
const char* const QUESTION = "Quit? z: yes  x: no";
}

void reset() {
    confirmed = 0;
    scene::add(scene::QUITASK);
}

int step(const std::string& key) {
    if (key == "z")
        confirmed = 1;
    else if (key == "x")
        scene::clear(scene::QUITASK);
    return 0;
}

void draw() {
    int w = text::width(QUESTION) + 24;
    int h = 28;
    SDL_Rect box = {(game::width - w) / 2, (game::height - h) / 2, w, h};
    overlay::parchment(box);
    text::shadowed(box.x + 12, box.y + 10, QUESTION, {200, 170, 120}, {90, 30, 10});
}

}  // namespace quitask
