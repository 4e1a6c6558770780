/*
 * Turns one step of the game into sounds by comparing the state on both sides of it. before()
 * copies the combat log, the hit points and the scene facts into file-level variables; after()
 * sets them against the live state, fills a change and plays what heard() makes of it. The copies
 * hold a single step, so the two calls must enclose the same one.
 */
#include "sound/cues.h"

#include <algorithm>

#include "rules/gamestate.h"
#include "rules/world.h"
#include "scenes/scenes.h"
#include "shell/audio.h"

namespace cues {

namespace {

int active = 0;  // before() read the state
std::vector<logentry> log_then;
int hp_then = 0, top_then = 0, won_then = 0;

bool starts(const std::string& s, const std::string& with) { return s.compare(0, with.size(), with) == 0; }

bool on_stack(int kind) {
    return std::find(scene::scenestack.begin(), scene::scenestack.end(), kind) != scene::scenestack.end();
}

// The scenes whose keys move a pointer or choose: each key a tick.
bool is_menu(int kind) {
    return kind == scene::SPELLMENU || kind == scene::CASTMENU || kind == scene::CARDPICKER ||
           kind == scene::RESUMELIST || kind == scene::QUITASK || kind == scene::LEAVEASK;
}

}  // namespace

std::vector<std::string> added(const std::vector<logentry>& then, const std::vector<logentry>& now) {
    // Lines are only ever added at the end, the oldest dropped past the
    // limit: find how far the old ones moved up.
    size_t shift = 0;
    // The smallest shift that fits wins, which keeps the longest overlap. With then = A B C and
    // now = B C D, shift 0 fails, shift 1 matches B C, and D alone is new. At shift == then.size()
    // nothing is left to compare, so the search ends there and all of now is new.
    for (; shift <= then.size(); shift++) {
        size_t keep = then.size() - shift;
        // std::equal reads keep entries of now, so a longer remainder must be skipped first.
        if (keep > now.size()) continue;
        if (std::equal(then.begin() + static_cast<long>(shift), then.end(), now.begin())) break;
    }
    size_t kept = shift <= then.size() ? then.size() - shift : 0;
    std::vector<std::string> out;
    for (size_t i = kept; i < now.size(); i++) out.push_back(now[i].second);
    return out;
}

std::vector<sfx::EFFECT> heard(const change& c) {
    bool got[sfx::EFFECT_COUNT] = {};
    // The first test that matches takes the line; flags make repeated lines count once.
    for (const std::string& l : c.lines) {
        if (l == "LEVEL UP!") got[sfx::LEVEL] = true;
        else if (l == "opened a chest") got[sfx::CHEST] = true;
        else if (l == "brazier: reset level") got[sfx::REST] = true;
        else if (l == "descended the ladder") got[sfx::LADDER] = true;
        else if (starts(l, "got a new card")) got[sfx::CARD] = true;
        else if (starts(l, "spell: spade")) got[sfx::SPADE] = true;
        else if (l == "spell: heart") got[sfx::HEART] = true;
        else if (l == "spell: club") got[sfx::CLUB] = true;
        else if (l == "spell: diamond") got[sfx::DIAMOND] = true;
        else if (l.find(" died.") != std::string::npos) got[sfx::KILL] = true;
        else if (l.find(" hits " + c.player + ": ") != std::string::npos) got[sfx::HURT] = true;
        else if (starts(l, c.player + " hits ")) got[sfx::HIT] = true;
    }
    // Only the crossing counts: hit points already at 0 before the step stay silent.
    if (c.hp_before > 0 && c.hp_after <= 0) got[sfx::DEATH] = true;
    if (c.reward_opened) got[sfx::LIGHT] = true;
    if (c.victory) got[sfx::VICTORY] = true;
    if (got[sfx::KILL]) got[sfx::HIT] = false;
    // A fall from 3 to -1 with the line "rat hits bob: 4" gives DEATH without HURT.
    if (got[sfx::DEATH]) got[sfx::HURT] = false;
    std::vector<sfx::EFFECT> out;
    for (int e = 0; e < sfx::EFFECT_COUNT; e++)
        if (got[e]) out.push_back(static_cast<sfx::EFFECT>(e));
    if (out.empty() && c.menu) out.push_back(sfx::TICK);
    return out;
}

void before() {
    active = audio::is_open() && !audio::muted && !audio::hushed;
    if (!active) return;
    log_then = combat_log;
    hp_then = playermob.hp;
    top_then = scene::current();
    won_then = on_stack(scene::WINSCENE);
}

void after(const std::string& token) {
    if (!active) return;
    // Cleared so that a second after() without a new before() plays nothing.
    active = 0;
    change c;
    c.lines = added(log_then, combat_log);
    c.player = playermob.name;
    c.hp_before = hp_then;
    c.hp_after = playermob.hp;
    int top = scene::current();
    c.reward_opened = top == scene::CARDPICKER && top_then != scene::CARDPICKER;
    c.victory = !won_then && on_stack(scene::WINSCENE);
    c.menu = !token.empty() && (is_menu(top_then) || (top_then == scene::GAME && top == scene::SPELLMENU));
    for (sfx::EFFECT e : heard(c)) audio::play(e);
}

}  // namespace cues
