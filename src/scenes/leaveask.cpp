#include "scenes/leaveask.h"

#include "runs/runtrack.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"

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

void draw() { overlay::question(QUESTION); }

}  // namespace leaveask
