#include "scenes/titlemenu.h"

#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "scenes/fade.h"
#include "scenes/resumelist.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"

namespace titlemenu {

namespace {
int daily_asked = 0;
// The end of the fade out of the title.
void callback_start() {
    scene::clear(scene::TITLE);
    start_game();
}
}  // namespace

void reset() {
    // A daily's name is the day's, not the player's: typed again it would
    // start an ordinary run that only looks like it.
    if (!runfacts::day.empty()) playermob.name.clear();
    scene::add(scene::TITLE);
    fadeblack::reset(-1, nullptr);
}

int step(const userinput& in) {
    const std::string& key = in.token;
    std::string& name = playermob.name;
    if (key == "^f2") {
        // Held down, F2 neither opens nor closes the best runs.
        if (!in.repeated) runsview::reset();
        return 0;
    }
    if (key == "^f3") {
        if (!in.repeated) resumelist::reset();
        return 0;
    }
    if (key == "^f6") {
        if (!in.repeated) daily_asked = 1;
        return 0;
    }
    if (key == "^bs" && !name.empty()) {
        name.pop_back();
        return 0;
    }
    if (key == "^ret" && !name.empty()) {
        // The fade takes the keys from the next frame on, so the name is final.
        fadeblack::reset(1, callback_start);
        return 0;
    }
    if (static_cast<int>(name.size()) >= NAME_LENGTH_MAX || key.empty()) return 0;
    char c = key[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    return 0;
}

void start_run(const std::string& name) {
    playermob.name = name.substr(0, NAME_LENGTH_MAX);
    fadeblack::reset(1, callback_start);
}

int take_daily() {
    int asked = daily_asked;
    daily_asked = 0;
    return asked;
}

}  // namespace titlemenu
