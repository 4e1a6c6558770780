/*
 * Pushes a yes-or-no question, which "z" answers with END_GAME while it stays on the stack; "x"
 * pops it, and other keys leave it up.
 */
#include "scenes/quitask.h"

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

void draw() { overlay::question(QUESTION); }

}  // namespace quitask
