#include "scenes/castmenu.h"

#include "rules/action.h"
#include "base/cards.h"
#include "base/directions.h"
#include "scenes/scenes.h"

namespace castmenu {

int dir = DIR_RIGHT;
void (*callback)(int confirmed) = nullptr;

void reset(void (*cb)(int)) {
    scene::add(scene::CASTMENU);
    dir = DIR_RIGHT;  // every aim starts to the right
    callback = cb;
}

int step(const userinput& in) {
    const std::string& key = in.token;
    const int aim = key_direction(key);
    if (aim >= 0) {
        dir = aim;
    } else if (key == "x") {
        scene::clear(scene::CASTMENU);
        if (callback) callback(0);
    } else if (key == "z") {
        // Cast while still on the stack, then leave, then report: the callback
        // must find the spell menu on top so it can close it too. A refused
        // jump still counts as confirmed.
        action::dospell(CARD_SPADE);
        scene::clear(scene::CASTMENU);
        if (callback) callback(1);
    }
    return 0;
}

}  // namespace castmenu
