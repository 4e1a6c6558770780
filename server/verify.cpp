#include "verify.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "input/controls.h"
#include "mainloop_internal.h"
#include "rules/runfacts.h"
#include "runs/recording.h"
#include "runs/replayer.h"
#include "track/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "scenes/titlemenu.h"
#include "shell/options.h"

namespace verify {

namespace {

void show_nothing() {}
userinput no_input() {
    controls::begin_frame();
    return userinput();
}

// The line at *pos without its line end (a CR before the LF too); false at
// the end of the text.
bool next_line(const std::string& text, size_t* pos, std::string* line, size_t* start) {
    if (*pos >= text.size()) return false;
    *start = *pos;
    size_t nl = text.find('\n', *pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    *pos = nl == std::string::npos ? text.size() : nl + 1;
    if (end > *start && text[end - 1] == '\r') end--;
    line->assign(text, *start, end - *start);
    return true;
}

int asked = 0;
int wanted_floor(int floor, unsigned*, unsigned*) {
    asked = floor;
    return 0;
}

}  // namespace

std::string check_header(const std::string& text, const expect& want, std::string* game_text) {
    size_t pos = 0, start = 0;
    std::string l;
    if (!next_line(text, &pos, &l, &start) || l.compare(0, 15, "cota-recording ") != 0) return "unreadable";
    if (l != "cota-recording 2") return "not version 2";
    // The day's line follows the name, before the game's reader sees it.
    for (int n = 2; n <= 4; n++) {
        if (!next_line(text, &pos, &l, &start)) return "unreadable";
        if (n == 4) {
            std::string day;
            bool sealed = false;
            if (!recording::daily_of(l, &day, &sealed)) return "not a daily run";
            if (day != want.date) return "another day";
            if (sealed != want.sealed) return "another start";
            *game_text = text;
        }
    }
    return "";
}

result run(const std::string& text, const expect& want) {
    result out;
    std::string game_text;
    out.error = check_header(text, want, &game_text);
    if (!out.error.empty()) return out;
    recording::record rec;
    std::ostringstream said;
    std::streambuf* err = std::cerr.rdbuf(said.rdbuf());
    int bad = recording::parse(game_text, "recording", &rec);
    std::cerr.rdbuf(err);
    if (bad) {
        std::string why = said.str().substr(0, said.str().find('\n'));
        out.error = "unreadable" + (why.empty() ? std::string() : " (" + why + ")");
        return out;
    }
    if (rec.daily != want.date) return out.error = "another day", out;
    if (!rec.from.empty()) return out.error = "taken over", out;
    if (!options::words_of(rec.args).empty()) return out.error = "words used", out;
    if (rec.name != want.name) return out.error = "another start", out;
    // The clock's seeds count up from the start's, and from each floor's
    // first on that floor; a floor is only as the board gave it.
    unsigned seed = want.seed;
    std::vector<std::string> tail;  // the keys after the last whole move
    for (const recording::entry& e : rec.entries) {
        if (e.kind == 's' && e.seed != seed++) return out.error = "another start", out;
        if (e.kind == 'f') {
            size_t at = static_cast<size_t>(e.floor - 2);
            if (!rec.sealed || at >= want.floors.size() || want.floors[at] != std::make_pair(e.seed, e.clock))
                return out.error = "another start", out;
            seed = e.clock;
        }
        if (e.kind == 'k') tail.push_back(e.token);
        if (e.kind == 'c' || e.kind == 'e' || e.kind == 'r') tail.clear();
    }

    // The game's headless replay, as `cota --replay FILE --headless` runs it,
    // without its start-up: nothing is drawn, nothing read but the recording.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    std::ostream nowhere(nullptr);
    scene::scenestack.clear();
    titlemenu::reset();
    runtrack::start_replay(rec, "recording");
    runtrack::end_line_to(&nowhere);
    const pass_io quiet = {0, show_nothing, no_input, 0};
    // Past the passes its recording can need, a replay is stuck, not slow.
    const long long limit = replayer::pass_bound();
    for (long long i = 0; i < limit && !runtrack::replay_done(); i++)
        if (pass(quiet)) break;
    std::string end = runtrack::replay_done() ? runtrack::end_line() : "";
    // A sealed day's run cut as it takes the ladder (sent so, to be given the
    // next floor): its last keys played on, and the floor they ask for noted.
    if (rec.sealed && end.compare(0, 8, "stopped ") == 0 && !tail.empty()) {
        runfacts::replayed_floor = wanted_floor;
        runfacts::live_floor = nullptr;
        asked = 0;
        settle();
        // Straight to the scene: the replay is over, and would hand its own.
        for (const std::string& token : tail) {
            const scenetable::row* top = scenetable::find(scene::current());
            if (!asked && top && top->step) top->step(userinput(token));
        }
        out.wants = asked;
        runfacts::replayed_floor = nullptr;
    }
    std::cout.rdbuf(console);
    std::cerr.rdbuf(err);
    if (runtrack::out_of_sync_at() >= 0) return out.error = "out of sync at move " + std::to_string(runtrack::out_of_sync_at()), out;
    char word[16] = "";
    if (end.empty() || std::sscanf(end.c_str(), "%15s floor %d level %d moves %d", word, &out.floor, &out.level, &out.moves) != 4)
        return out.error = "the replay did not end", out;
    out.outcome = word;
    return out;
}

}  // namespace verify
