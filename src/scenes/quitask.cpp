#include "scenes/quitask.h"

#include "draw/text.h"
#include "shell/game.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"

namespace quitask {

namespace {
const char* const QUESTION = "Quit? z: yes  x: no";
}

void reset() { scene::add(scene::QUITASK); }

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "z") return scenetable::END_GAME;
    if (key == "x") scene::clear(scene::QUITASK);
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
