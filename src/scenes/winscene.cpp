#include "scenes/winscene.h"

#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"

namespace winscene {

namespace {
// The end of the fade out of the victory screen.
void callback_title() {
    scene::clear(scene::WINSCENE);
    titlemenu::reset();
}
}  // namespace

void reset() {
    scene::add(scene::WINSCENE);
    fadeblack::reset(-1, nullptr);
}

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "^ret") fadeblack::reset(1, callback_title);
    return 0;
}

}  // namespace winscene
