#include "scenes/castmenu.h"

#include "action.h"
#include "scenes/scenes.h"

namespace castmenu {

int dir = 1;
void (*callback)(int confirmed) = nullptr;

void reset(void (*cb)(int)) {
    scene::add(scene::CASTMENU);
    dir = 1;  // every aim starts to the right
    callback = cb;
}

int step(const std::string& key) {
    if (key == "^u") {
        dir = 0;
    } else if (key == "^r") {
        dir = 1;
    } else if (key == "^d") {
        dir = 2;
    } else if (key == "^l") {
        dir = 3;
    } else if (key == "x") {
        scene::clear(scene::CASTMENU);
        if (callback) callback(0);
    } else if (key == "z") {
        // Cast while still on the stack, then leave, then report: the callback
        // must find the spell menu on top so it can close it too. A refused
        // jump still counts as confirmed.
        action::dospell(0);
        scene::clear(scene::CASTMENU);
        if (callback) callback(1);
    }
    return 0;
}

}  // namespace castmenu
