// Points of a run taken as values and put back: play from a restored point
// goes on exactly as it went on the first time, state and hash alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../tools/floorcheck.h"
#include "draw/display.h"
#include "playdriver.h"
#include "rules/gamestate.h"
#include "rules/rulestate.h"
#include "base/cards.h"
#include "rules/chance.h"
#include "rules/runfacts.h"
#include "track/runtrack.h"
#include "track/snapshot.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"
#include "support.h"

namespace {

std::string pick(std::mt19937& random, const std::vector<std::string>& from) { return from[random() % from.size()]; }

// The first cell holding one of `tiles`, row by row.
bool find_tile(const std::string& tiles, int* x, int* y) {
    for (size_t r = 0; r < gmap.size(); r++) {
        size_t c = gmap[r].find_first_of(tiles);
        if (c != std::string::npos) {
            *x = static_cast<int>(c);
            *y = static_cast<int>(r);
            return true;
        }
    }
    return false;
}

// A scripted player: random keys for whatever is on top, and in the dungeon
// often a step towards a brazier, a chest or the way down, so that card
// offers, spells, rests, floors and deaths all come up.
std::string choose(std::mt19937& random) {
    switch (scene::current()) {
        case scene::TITLE:
            return playermob.name.size() < 3 || random() % 4 ? pick(random, {"a", "q", "7", "^bs"}) : "^ret";
        case scene::SPELLMENU: {
            // Often the way to a spade in the hand, for the chooser's sake.
            const std::vector<int>& hand = cards::hand;
            int spade = static_cast<int>(std::find(hand.begin(), hand.end(), CARD_SPADE) - hand.begin());
            if (spade < static_cast<int>(hand.size()) && random() % 3)
                return spade < cards::cursorpos ? "^l" : spade > cards::cursorpos ? "^r" : "z";
            return pick(random, {"^l", "^r", "z", "z", "x", "s"});
        }
        case scene::CASTMENU: return pick(random, {"^u", "^d", "^l", "^r", "^u", "z", "x"});
        case scene::CARDPICKER:
            // The spade when offered, for the direction chooser's sake.
            if (cardpicker::card_2 == CARD_SPADE && cardpicker::pos == 0) return "^r";
            if (cardpicker::card_1 == CARD_SPADE && cardpicker::pos == 1) return "^l";
            return pick(random, {"^l", "^r", "z", ""});
        case scene::GAME: break;
        default: return pick(random, {"", "", "z", "^r"});
    }
    if (random() % 5 < 2) return pick(random, {"^l", "^r", "^u", "^d", "z", "s", "s"});
    int x, y;
    const char* goals = random() % 3 ? "iCj" : "%";
    std::string key;
    if (find_tile(goals, &x, &y) || find_goal(&x, &y)) key = step_toward(x, y);
    return key.empty() ? "z" : key;
}

struct timeline {
    std::vector<std::string> tokens;        // token i leads from point i to i + 1
    std::vector<snapshot::state> points;
    std::vector<uint32_t> hashes;
    std::vector<unsigned> clocks;           // the next clock seed at each point
};

void mark(timeline* t) {
    t->points.push_back(snapshot::take());
    t->hashes.push_back(rulestate::hash());
    t->clocks.push_back(runfacts::fixed_clock);
}

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override { reset_game_state(); }
    void TearDown() override { reset_game_state(); }
    floorcheck::nullbuf sink;  // seed lines and floor pictures
    floorcheck::coutto quiet{&sink};
};

TEST_F(Snapshot, PlayFromARestoredPointGoesOnAsItWent) {
    const struct {
        const char* name;
        std::vector<std::string> words;
        unsigned tokens_seed;
        int tokens;
    } cases[] = {
        {"hero", {"cota"}, 1, 700},
        {"bob", {"cota", "power5"}, 2, 900},
        {"ashen", {"cota", "level5"}, 3, 700},
        {"zed9", {"cota", "power5", "level5"}, 4, 900},
        {"mira", {"cota"}, 5, 600},
        {"quill", {"cota", "power5"}, 6, 900},
    };
    std::set<int> tops;  // the scenes the points were taken under
    int games = 0, rests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        display::camera = {0, 0, 27, 20};
        cheats = c.words;
        runfacts::fixed_clock = 1000u + c.tokens_seed;
        titlemenu::reset();
        ASSERT_TRUE(start_from_title(c.name));
        // Offers are few in a short run: some start with a spade in hand.
        if (c.tokens_seed % 2) cards::give_card(CARD_SPADE);

        timeline t;
        std::mt19937 random(c.tokens_seed);
        mark(&t);
        for (int i = 0; i < c.tokens; i++) {
            t.tokens.push_back(choose(random));
            int moves = movecount;
            frame(t.tokens.back());
            if (movecount < moves) games++;
            if (scene::current() == scene::FADEWHITE) rests++;
            tops.insert(scene::current());
            mark(&t);
        }

        // From every point a stretch of the run, and from some the rest of it.
        for (size_t k = 0; k < t.tokens.size(); k++) {
            size_t end = k % 97 ? std::min(k + 20, t.tokens.size()) : t.tokens.size();
            // Over the state the run went on to, or over a fresh program's:
            // nothing outside the snapshot may steer what follows.
            if (k % 2) reset_game_state();
            snapshot::restore(t.points[k]);
            runfacts::fixed_clock = t.clocks[k];
            ASSERT_EQ(rulestate::hash(), t.hashes[k]) << "point " << k;
            for (size_t j = k; j < end; j++) {
                frame(t.tokens[j]);
                ASSERT_EQ(snapshot::difference(snapshot::take(), t.points[j + 1]), "")
                    << "restored at " << k << ", token " << j << " \"" << t.tokens[j] << "\"";
                ASSERT_EQ(rulestate::hash(), t.hashes[j + 1]) << "restored at " << k << ", token " << j;
            }
        }
    }
    // The play must have reached what a restore has to bring back.
    for (int s : {scene::GAME, scene::SPELLMENU, scene::CASTMENU, scene::CARDPICKER, scene::FADEBLACK,
                  scene::FADEWHITE, scene::TITLE})
        EXPECT_TRUE(tops.count(s)) << "never on top: scene " << s;
    EXPECT_GT(games, 0) << "no death and new game";
    EXPECT_GT(rests, 0) << "no rest";
}

// Each row of the run's state changed by one step, whatever its type.
void bump(int& v) { v++; }
void bump(unsigned& v) { v++; }
void bump(std::vector<int>& v) { v.push_back(1); }
void bump(std::vector<std::string>& v) { v.push_back("#"); }
void bump(mob& m) { m.def++; }
void bump(std::vector<mob>& v) { v.push_back(mob()); }
void bump(std::vector<gtext>& v) { v.push_back({1, 1, 1, "4"}); }
void bump(std::vector<logentry>& v) { v.push_back({1, "a line"}); }
void bump(chance::state& r) { chance::draw(r); }
void bump(SDL_Rect& r) { r.x++; }
void some_end() {}
void some_choice(int) {}
void bump(void (*&f)()) { f = f == some_end ? nullptr : some_end; }
void bump(void (*&f)(int)) { f = f == some_choice ? nullptr : some_choice; }

constexpr bool HASHED = true, SHOWN = false;

TEST_F(Snapshot, EveryRowIsNamedWhenItDiffersAndTheHashSeesEachHashedOne) {
    // In the middle of a run, so that no row holds only its fresh value.
    titlemenu::reset();
    ASSERT_TRUE(start_from_title("rogue"));
    snapshot::state a = snapshot::take();
    EXPECT_EQ(snapshot::difference(a, a), "");
    struct row {
        const char* field;
        bool hashed, rules;
        void (*change)(snapshot::state&);
    };
    const row rows[] = {
#define RULE(field, live, fresh, hashed) {#field, hashed, true, [](snapshot::state& s) { bump(s.rules.field); }},
#include "rules/rulerows.h"
#undef RULE
#define RUN(field, live, fresh) {#field, false, false, [](snapshot::state& s) { bump(s.field); }},
#include "track/runrows.h"
#undef RUN
    };
    for (const row& r : rows) {
        snapshot::state b = a;
        r.change(b);
        EXPECT_EQ(snapshot::difference(a, b), r.field);
        // The hash sees the rows a recording checks, and only those.
        EXPECT_EQ(rulestate::hash(b.rules) != rulestate::hash(a.rules), r.hashed) << r.field;
        // Put back and taken again, the row comes back as it was changed.
        snapshot::restore(b);
        EXPECT_EQ(snapshot::difference(snapshot::take(), b), "") << r.field;
        EXPECT_EQ(rulestate::hash(), rulestate::hash(b.rules)) << r.field;
        snapshot::restore(a);
    }
    snapshot::fresh();
    EXPECT_EQ(snapshot::difference(snapshot::take(), snapshot::state()), "");
}

// The run tracker's place beside a snapshot: each of its rows changed in turn
// is what a seek puts back, and going back to the place taken puts it back.
void bump(time_t& t) { t++; }
void bump(std::string& s) { s += "!"; }
void bump(runlog::run& r) { r.outcome += "!"; }
template <class T>
bool alike(const T& a, const T& b) {
    return a == b;
}
bool alike(const runlog::run& a, const runlog::run& b) { return runlog::format(a) == runlog::format(b); }

TEST_F(Snapshot, EachRowOfTheTrackersPlaceIsPutBackByASeek) {
    titlemenu::reset();
    ASSERT_TRUE(start_from_title("rogue"));
    frame("z");
    const runtrack::place a = runtrack::where();
    using place = runtrack::place;
    struct row {
        const char* field;
        void (*change)(place&);
        bool (*same)(const place&, const place&);
    };
    const row rows[] = {
#define TRACK(field, type, fresh, seek) TRACK_##seek(field)
#define TRACK_PLACE(field) \
    {#field, [](place& p) { bump(p.field); }, [](const place& x, const place& y) { return alike(x.field, y.field); }},
#define TRACK_FRESH(field)
#define TRACK_SAME(field)
#include "track/trackrows.h"
#undef TRACK_PLACE
#undef TRACK_FRESH
#undef TRACK_SAME
#undef TRACK
    };
    ASSERT_GT(std::size(rows), 5u);
    for (const row& r : rows) {
        place b = a;
        r.change(b);
        ASSERT_FALSE(r.same(a, b)) << r.field;
        runtrack::go_to(b);
        EXPECT_TRUE(r.same(runtrack::where(), b)) << r.field;
        runtrack::go_to(a);
        EXPECT_TRUE(r.same(runtrack::where(), a)) << r.field;
    }
}

}  // namespace
