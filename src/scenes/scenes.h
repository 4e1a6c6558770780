// The stack of active scenes: drawn bottom up, the top one gets the keys.
#pragma once
#include <vector>

namespace scene {

enum SCENETYPE {
    TITLE = 1,
    GAME = 2,
    SPELLMENU = 3,
    CARDPICKER = 4,
    CASTMENU = 5,
    FADEBLACK = 6,
    FADEWHITE = 7,
    WINSCENE = 8,
    HELP = 10,          // F1: the keys of the scene beneath
    QUITASK = 11,       // "Quit? z: yes  x: no", with confirm_quit
    LOGVIEW = 12,       // Tab: the whole combat log
    RUNSVIEW = 13,      // the best runs over the title
    DEATHSUMMARY = 14,  // after the death fade, when asked for
};

extern std::vector<int> scenestack;  // index 0 is the bottom

void add(SCENETYPE t);
int current();           // the top value, or 0 when empty
int clear(SCENETYPE t);  // removes the topmost t; 1 if one was removed
void show();             // "scenes: 2 7 \n"

}  // namespace scene
