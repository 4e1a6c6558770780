// The run's state is written once: every module variable of rules/ and
// scenes/, of the run tracker and of the mouse is a row of rules/rulerows.h,
// track/runrows.h or track/trackrows.h, or is named here as not run state, and
// the rows' fresh values are those a program starts with.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "track/snapshot.h"
#include "support.h"

namespace {

// Before any other test of this program changes the state: each test runs
// in a program of its own under ctest.
TEST(RunState, TheRowsFreshValuesAreThoseAProgramStartsWith) {
    EXPECT_EQ(snapshot::difference(snapshot::take(), snapshot::state()), "");
}

// The module variables the objects of a folder ("rules/") or of one source
// ("input/mouse.cpp") define, by their demangled names: data and bss, local
// (an anonymous namespace's) or not; not the statics of functions, the
// compiler's own, nor constants the linker may share.
std::set<std::string> module_variables(const std::string& part, std::string* err) {
    std::ifstream list(COTA_OBJECT_LIST);
    std::string object, objects;
    while (std::getline(list, object))
        if (object.find("/src/" + part) != std::string::npos) objects += " '" + object + "'";
    std::set<std::string> out;
    if (objects.empty()) {
        *err = "no objects of src/" + part + " in " COTA_OBJECT_LIST;
        return out;
    }
    int status = 0;
    std::istringstream in(run_command("nm -C --defined-only" + objects, &status));
    if (status != 0) *err = "nm failed";
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string address, type, name;
        if (!(words >> address >> type) || type.size() != 1 || std::string("BbDd").find(type) == std::string::npos)
            continue;
        std::getline(words, name);
        name = name.substr(name.find_first_not_of(' '));
        for (size_t at; (at = name.find("[abi:cxx11]")) != std::string::npos;) name.erase(at, 11);
        // A function's static reads "f(int)::x"; an anonymous namespace's
        // variable "ns::(anonymous namespace)::x".
        std::string bare = name;
        for (size_t at; (at = bare.find("(anonymous namespace)")) != std::string::npos;) bare.erase(at, 21);
        if (name.empty() || name[0] == '_' || name[0] == '.' || name.rfind("std::", 0) == 0 ||
            bare.find(")::") != std::string::npos || name.find("guard variable") != std::string::npos ||
            name.find("asan") != std::string::npos)
            continue;
        out.insert(name);
    }
    return out;
}

// The module variables of rules/ and scenes/ that are not the run's state,
// as the symbol table names them, and why.
const struct {
    const char* symbol;
    const char* why;
} NOT_STATE[] = {
    {"runfacts::fixed_clock", "the run tracker's place keeps it, beside the snapshot"},
    {"runfacts::seed_source", "installed by a replay for its whole run"},
    {"runfacts::(anonymous namespace)::last_striker", "the run tracker's place keeps it"},
    {"runfacts::(anonymous namespace)::pending", "news the loop takes after every step"},
    {"runfacts::day", "the day of the daily run in play, the same from its start to its end"},
    {"runfacts::(anonymous namespace)::next_day", "the next run's day, taken when it begins"},
    {"runfacts::(anonymous namespace)::next_clock", "the next run's first clock seed, taken when it begins"},
    {"runfacts::sealed", "whether the daily run in play is sealed, the same from its start to its end"},
    {"runfacts::(anonymous namespace)::next_sealed", "whether the next run's day is sealed, taken when it begins"},
    {"runfacts::replayed_floor", "installed by a replay for its whole run"},
    {"runfacts::live_floor", "installed by the board's client for the whole program"},
    {"titlemenu::(anonymous namespace)::daily_asked", "F6's ask, taken by the loop in the same pass"},
    {"runsview::(anonymous namespace)::days", "F2's daily rows over the title, read from the runs file at each opening"},
    {"runsview::(anonymous namespace)::on_days", "F2's page over the title, the best runs at each opening"},
    {"DIR_KEY", "a constant table"},
    {"CARDS", "a constant table"},
    {"leaveask::(anonymous namespace)::QUESTION", "a constant"},
    {"quitask::(anonymous namespace)::QUESTION", "a constant"},
    {"helpscreen::replay_keys", "set by the replay viewer for its whole replay"},
    {"helpscreen::continuable", "the title's help counts the folder's runs at each opening"},
    {"resumelist::(anonymous namespace)::at", "F3's list over the title, read from the folder at each opening"},
    {"resumelist::(anonymous namespace)::runs", "F3's list over the title, read from the folder at each opening"},
    {"resumelist::(anonymous namespace)::shown", "F3's list over the title, read from the folder at each opening"},
    {"resumelist::(anonymous namespace)::chosen", "F3's choice, taken by the loop in the same pass"},
    {"runsview::(anonymous namespace)::shown", "F2's rows over the title, read from the runs file at each opening"},
    {"runsview::(anonymous namespace)::reading", "F2's reading of the runs file, over the frames after its opening"},
    {"runsview::slice_bytes", "how much of the runs file F2 reads a frame"},
    {"rulestate::(anonymous namespace)::kept", "the rows hashed last, a shortcut that gives the same hash"},
    {"scenetable::(anonymous namespace)::ROWS", "a constant table"},
    // The run tracker beside its rows: what the shell switches on for the
    // whole program, and where it prints.
    {"runtrack::enabled", "switched on by the shell for the whole program"},
    {"runtrack::on_end", "installed by the shell for the whole program"},
    {"runtrack::replay_pace", "set by the window's replay for its whole replay"},
    {"runtrack::quiet", "set by the replay viewer while it looks ahead"},
    {"runtrack::(anonymous namespace)::endout", "where the end line goes, set once"},
    // The mouse: the pointer as SDL reports it is the screen's, and its walk
    // only turns a click into arrows, which a recording holds as arrows: a
    // replay, a continued run and the viewer's snapshots go on from those.
    {"mouse::(anonymous namespace)::used", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::inside", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::seen_x", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::seen_y", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::moved_at", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::click", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::click_x", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::click_y", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::wheel", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::at_x", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::at_y", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::rests", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::turned", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::over_side", "the pointer, the screen's"},
    {"mouse::(anonymous namespace)::why", "what the band says of the last click, until the next press"},
    {"mouse::(anonymous namespace)::picked", "the band names the card a click chose, until a key"},
    {"mouse::(anonymous namespace)::queue", "the walk: a pick's arrows still to give, recorded as arrows"},
    {"mouse::(anonymous namespace)::going", "the walk: recorded as its arrows"},
    {"mouse::(anonymous namespace)::goal_x", "the walk: recorded as its arrows"},
    {"mouse::(anonymous namespace)::goal_y", "the walk: recorded as its arrows"},
    {"mouse::(anonymous namespace)::wait", "the walk: recorded as its arrows"},
    {"mouse::(anonymous namespace)::last_hp", "the walk: recorded as its arrows"},
    {"mouse::(anonymous namespace)::last_seen", "the walk: recorded as its arrows"},
};

TEST(RunState, EveryModuleVariableOfTheRulesAndScenesIsARowOrSaysWhyNot) {
    std::map<std::string, std::string> listed;  // symbol -> where it is named
#define RULE(field, live, fresh, hashed) listed[#live] = "a row of rules/rulerows.h";
#include "rules/rulerows.h"
#undef RULE
#define RUN(field, live, fresh) listed[#live] = "a row of track/runrows.h";
#include "track/runrows.h"
#undef RUN
#define TRACK(field, type, fresh, seek) listed["runtrack::(anonymous namespace)::" #field] = "a row of track/trackrows.h";
#include "track/trackrows.h"
#undef TRACK
    for (const auto& n : NOT_STATE) listed[n.symbol] = std::string("not run state: ") + n.why;
    std::set<std::string> seen;
    for (const char* part : {"rules/", "scenes/", "track/runtrack.cpp", "input/mouse.cpp"}) {
        std::string err;
        std::set<std::string> vars = module_variables(part, &err);
        ASSERT_EQ(err, "");
        EXPECT_FALSE(vars.empty()) << part;
        for (const std::string& v : vars) {
            seen.insert(v);
            EXPECT_TRUE(listed.count(v)) << "src/" << part << " holds the module variable " << v
                                         << ": a row of rules/rulerows.h, track/runrows.h or track/trackrows.h, "
                                            "or a line of NOT_STATE here with why it is not the run's";
        }
    }
    // No row names what is no longer there (rows of other folders aside, and
    // constants, which an optimised build may fold away).
    for (const auto& l : listed) {
        const std::string& name = l.first;
        bool elsewhere = name.rfind("controls::", 0) == 0 || name.rfind("display::", 0) == 0 ||
                         l.second.find(": a constant") != std::string::npos;
        if (!elsewhere) {
            EXPECT_TRUE(seen.count(name)) << name << " is " << l.second << ", but no such variable";
        }
    }
}

}  // namespace
