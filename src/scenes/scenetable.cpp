#include "scenes/scenetable.h"

#include "draw/display.h"
#include "draw/labels.h"
#include "rules/action.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/deathsummary.h"
#include "scenes/fade.h"
#include "scenes/helpscreen.h"
#include "scenes/leaveask.h"
#include "scenes/loghistory.h"
#include "scenes/quitask.h"
#include "scenes/resumelist.h"
#include "scenes/runsview.h"
#include "scenes/scenes.h"
#include "scenes/spellmenu.h"
#include "scenes/titlemenu.h"
#include "scenes/winscene.h"

namespace scenetable {

namespace {

// The game scene also draws the status panel, and with it the spell menu's
// pointer and the aim of the direction chooser above it, and what a resting
// pointer looks at.
void draw_game() {
    int top = scene::current();
    display::draw_gamescene(top == scene::CASTMENU ? castmenu::dir : display::NO_AIM);
    display::draw_spellmenu(top == scene::SPELLMENU);
    if (top != scene::CARDPICKER) labels::draw(band());
}

// The reward's card under the pointer is named over it.
void draw_reward() {
    cardpicker::draw();
    labels::draw(band());
}

const row ROWS[] = {
#define SCENE(kind, number, draw, step, still, frames, layer, help) \
    {scene::kind, draw, step, still, frames, layer, help},
#include "scenes/scenelist.h"
#undef SCENE
};

}  // namespace

labels::scope band() {
    int top = scene::current();
    labels::scope s;
    s.hint = top != scene::CARDPICKER;
    s.panel = top == scene::GAME || top == scene::SPELLMENU || top == scene::CASTMENU;
    s.map = top == scene::GAME;
    s.chosen = top == scene::SPELLMENU;
    s.reward = top == scene::CARDPICKER;
    s.offer[0] = cardpicker::offered(0);
    s.offer[1] = cardpicker::offered(1);
    return s;
}

const row* find(int kind) {
    for (const row& r : ROWS)
        if (r.kind == kind) return &r;
    return nullptr;
}

int still(int kind) {
    const row* r = find(kind);
    // The best runs read a long file over several frames.
    return r && r->still == STILL && !(kind == scene::RUNSVIEW && runsview::busy());
}

int aside(int kind) {
    const row* r = find(kind);
    return r && r->frames == ASIDE;
}

int wants_key(int kind) {
    const row* r = find(kind);
    return r && r->frames == RUN;
}

int screen(int kind) {
    const row* r = find(kind);
    return r && r->layer == SCREEN;
}

int overlay(int kind) {
    const row* r = find(kind);
    return r && r->layer == OVERLAY;
}

int has_keys(int kind) {
    const row* r = find(kind);
    return r && r->keys == KEYS;
}

}  // namespace scenetable
