/*
 * Asks before a run is left. A yes is only reported through step's return value, with the question
 * still on the stack; a no removes it.
 */
#include "scenes/leaveask.h"

#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"

namespace leaveask {

namespace {
const char* const QUESTION = "Leave this run? z: yes  x: no";
}

void reset() { scene::add(scene::LEAVEASK); }

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "z") return scenetable::LEAVE_RUN;
    if (key == "x") scene::clear(scene::LEAVEASK);
    return 0;
}

void draw() { overlay::question(QUESTION); }

}  // namespace leaveask
