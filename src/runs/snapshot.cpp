/*
 * Copies the live globals of the rules and the scenes into one value, writes them back, and names
 * where two such values differ. take and restore are mirror lists: what the one reads the other
 * assigns, with the rules' part handed whole to rulestate. difference works on two values alone
 * and leaves the live game untouched. A field added to state has to be entered in all three, or a
 * restore would leave it stale and a mismatch would go unreported.
 */
#include "runs/snapshot.h"

#include <cstring>

#include "draw/display.h"
#include "input/controls.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/castmenu.h"
#include "scenes/fade_internal.h"
#include "scenes/helpscreen_internal.h"
#include "scenes/loghistory_internal.h"
#include "scenes/scenes.h"

namespace snapshot {

namespace {

// Compares field by field: a mob field that is not in this list can differ without difference
// noticing.
bool same(const mob& a, const mob& b) {
    return a.x == b.x && a.y == b.y && a.type == b.type && a.hp == b.hp && a.maxhp == b.maxhp &&
           a.atk == b.atk && a.def == b.def && a.level == b.level && a.xp == b.xp && a.name == b.name;
}

bool same(const gtext& a, const gtext& b) {
    return a.x == b.x && a.y == b.y && a.kind == b.kind && a.text == b.text;
}

// Stands after the two overloads above because its inner call finds them by ordinary lookup from
// here. Order counts: the same elements in another order are not the same.
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    // Has to come first: the loop indexes b by a's size, so with 3 elements against 2 it would
    // read b[2], past the end.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

state take() {
    state s;
    s.rules = rulestate::capture();
    s.scenestack = scene::scenestack;
    s.card_1 = cardpicker::card_1;
    s.card_2 = cardpicker::card_2;
    s.card_pos = cardpicker::pos;
    s.card_pulse = cardpicker::colormod;
    s.card_pulse_dir = cardpicker::dir;
    s.cast_dir = castmenu::dir;
    // A plain function pointer, kept as it is, so a snapshot has meaning within the running
    // program alone.
    s.cast_callback = castmenu::callback;
    s.black_value = fadeblack::fadeval;
    s.black_dir = fadeblack::mdir;
    s.black_speed = fadeblack::speed;
    s.black_callback = fadeblack::callback;
    s.white_value = fadewhite::fadeval;
    s.white_dir = fadewhite::mdir;
    s.white_speed = fadewhite::speed;
    s.help_from = helpscreen::from;
    s.log_offset = loghistory::offset;
    s.quit_confirmed = controls::ending;
    s.camera = display::camera;
    return s;
}

// Reads `s` without changing it, so one snapshot can be restored again and again.
void restore(const state& s) {
    rulestate::apply(s.rules);
    scene::scenestack = s.scenestack;
    cardpicker::card_1 = s.card_1;
    cardpicker::card_2 = s.card_2;
    cardpicker::pos = s.card_pos;
    cardpicker::colormod = s.card_pulse;
    cardpicker::dir = s.card_pulse_dir;
    castmenu::dir = s.cast_dir;
    castmenu::callback = s.cast_callback;
    fadeblack::fadeval = s.black_value;
    fadeblack::mdir = s.black_dir;
    fadeblack::speed = s.black_speed;
    // Goes back together with the fade's value and direction, or a fade restored halfway would
    // keep a follow-up set since.
    fadeblack::callback = s.black_callback;
    fadewhite::fadeval = s.white_value;
    fadewhite::mdir = s.white_dir;
    fadewhite::speed = s.white_speed;
    helpscreen::from = s.help_from;
    loghistory::offset = s.log_offset;
    controls::ending = s.quit_confirmed;
    display::camera = s.camera;
}

// Returns at the first mismatch, rules before scenes: states that differ in both player and rand
// give "player", and rand shows once the players match.
std::string difference(const state& a, const state& b) {
    const rulestate::state &x = a.rules, &y = b.rules;
    if (x.gmap != y.gmap) return "gmap";
    if (x.fogofwar != y.fogofwar) return "fogofwar";
    if (!same(x.gmobs, y.gmobs)) return "gmobs";
    if (!same(x.effects, y.effects)) return "effects";
    if (!same(x.gtexts, y.gtexts)) return "gtexts";
    if (x.combat_log != y.combat_log) return "combat_log";
    if (x.cheats != y.cheats) return "cheats";
    if (!same(x.player, y.player)) return "player";
    if (x.movecount != y.movecount) return "movecount";
    if (x.dungeon_floor != y.dungeon_floor) return "dungeon_floor";
    if (x.seed != y.seed) return "seed";
    if (x.log_colour != y.log_colour || x.log_colour_move != y.log_colour_move) return "log_colour";
    if (x.deck != y.deck) return "deck";
    if (x.playdeck != y.playdeck) return "playdeck";
    if (x.hand != y.hand) return "hand";
    if (x.cursor != y.cursor) return "cursor";
    if (std::memcmp(x.rand.words, y.rand.words, sizeof x.rand.words) != 0) return "rand";
    if (a.scenestack != b.scenestack) return "scenestack";
    if (a.card_1 != b.card_1 || a.card_2 != b.card_2 || a.card_pos != b.card_pos) return "cardpicker";
    if (a.card_pulse != b.card_pulse || a.card_pulse_dir != b.card_pulse_dir) return "cardpicker pulse";
    if (a.cast_dir != b.cast_dir || a.cast_callback != b.cast_callback) return "castmenu";
    if (a.black_value != b.black_value || a.black_dir != b.black_dir || a.black_speed != b.black_speed ||
        a.black_callback != b.black_callback)
        return "fadeblack";
    if (a.white_value != b.white_value || a.white_dir != b.white_dir || a.white_speed != b.white_speed)
        return "fadewhite";
    if (a.help_from != b.help_from) return "helpscreen";
    if (a.log_offset != b.log_offset) return "loghistory";
    if (a.quit_confirmed != b.quit_confirmed) return "quitask";
    // SDL_Rect is a C struct without ==, hence the four fields.
    if (a.camera.x != b.camera.x || a.camera.y != b.camera.y || a.camera.w != b.camera.w ||
        a.camera.h != b.camera.h)
        return "camera";
    return "";
}

}  // namespace snapshot
