/*
 * Copies the run's live variables into a state, writes them back, and compares two states. The row
 * lists are expanded once per operation, so take(), restore() and difference() cover the same run
 * rows, while the rules' part goes through rulestate.
 */
#include "track/snapshot.h"

#include <cstring>

namespace snapshot {

namespace {

bool same(int a, int b) { return a == b; }
bool same(const std::string& a, const std::string& b) { return a == b; }
bool same(const logentry& a, const logentry& b) { return a == b; }
bool same(const mob& a, const mob& b) {
    return a.x == b.x && a.y == b.y && a.type == b.type && a.hp == b.hp && a.maxhp == b.maxhp &&
           a.atk == b.atk && a.def == b.def && a.level == b.level && a.xp == b.xp && a.name == b.name;
}
bool same(const gtext& a, const gtext& b) {
    return a.x == b.x && a.y == b.y && a.kind == b.kind && a.text == b.text;
}
bool same(const chance::state& a, const chance::state& b) {
    return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}
bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Callbacks are compared by address: equal means the same function or both null.
template <class F>
bool same(F* a, F* b) {
    return a == b;
}
// Elements go through the overloads above, so a type held in a row's vector needs its own same().
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

state take() {
    state s;
    s.rules = rulestate::capture();
// The row for card_pos becomes s.card_pos = cardpicker::pos; here, and the reverse in restore().
#define RUN(field, live, fresh) s.field = live;
#include "track/runrows.h"
#undef RUN
    return s;
}

void restore(const state& s) {
    rulestate::apply(s.rules);
#define RUN(field, live, fresh) live = s.field;
#include "track/runrows.h"
#undef RUN
}

std::string difference(const state& a, const state& b) {
// Rules rows are tested before run rows, so a difference in both is reported under the rules
// field.
#define RULE(field, live, fresh, hashed) \
    if (!same(a.rules.field, b.rules.field)) return #field;
#include "rules/rulerows.h"
#undef RULE
#define RUN(field, live, fresh) \
    if (!same(a.field, b.field)) return #field;
#include "track/runrows.h"
#undef RUN
    return "";
}

void fresh() { restore(state()); }

}  // namespace snapshot
