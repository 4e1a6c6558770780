#include "runs/runtrack.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "rules/gamestate.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "shell/settings.h"
#include "rules/world.h"

namespace runtrack {

int enabled = 0;
unsigned fixed_clock = 0;

namespace {

// A replay that never gets its name typed and confirmed gives up.
constexpr int START_FRAMES_MAX = 2000;

struct keyed {
    int frame;
    std::string token;
};

int frame = 0;        // steps so far
int start_frame = 0;  // the step the run started on
int active = 0;
int begun = 0;  // a run has started since the replay began
time_t started = 0;
std::string killer;
runlog::run ended;
FILE* out = nullptr;
std::string out_name;
int warned = 0;

int replay_on = 0;
int done = 0;
std::string outcome;
recording::record rec;
std::vector<keyed> keys;
std::vector<unsigned> seeds;
size_t next_key = 0, next_seed = 0;
int quit_frame = -1;  // the frame the recorded run was quit on, or -1
int last_frame = 0;
std::ostream* endout = &std::cout;

void warn(const std::string& what) {
    if (warned) return;
    warned = 1;
    std::cerr << "cota: " << what << ": " << std::strerror(errno) << "; the game goes on without it"
              << std::endl;
}

// Every folder of `path` that is not there yet.
int make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 1;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return 1;
    }
    return 0;
}

std::string utc(time_t t, const char* shape) {
    struct tm parts;
    gmtime_r(&t, &parts);
    char buf[64];
    std::strftime(buf, sizeof buf, shape, &parts);
    return buf;
}

int rel() { return frame - start_frame; }

// Overlays that only show or ask something stand outside the run: their
// frames are not counted, their keys not recorded, and a replay waits under
// them (and takes the viewer's keys for them).
const int ASIDE[] = {scene::HELP, scene::QUITASK, scene::LOGVIEW, scene::RUNSVIEW};

bool aside(int kind) {
    for (int k : ASIDE)
        if (k == kind) return true;
    return false;
}

void put(const recording::entry& e) {
    if (!out) return;
    std::string text = recording::line(e);
    // Flushed line by line, so a killed game leaves a recording that replays.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        warn("cannot write " + out_name);
        std::fclose(out);
        out = nullptr;
    }
}

void open_recording() {
    std::string dir = recordings_dir();
    if (dir.empty()) {
        errno = ENOENT;
        warn("no data folder (HOME is not set)");
        return;
    }
    if (make_dirs(dir) != 0) {
        warn("cannot make " + dir);
        return;
    }
    std::string base = utc(started, "%Y%m%d-%H%M%S-") + playermob.name;
    for (int n = 1; n < 100 && !out; n++) {
        out_name = base + (n > 1 ? "-" + std::to_string(n) : "") + ".rec";
        out = std::fopen((dir + "/" + out_name).c_str(), "wx");
        if (!out && errno != EEXIST) break;
    }
    if (!out) {
        warn("cannot write a recording in " + dir);
        out_name.clear();
        return;
    }
    recording::record head;
    head.args = cheats;
    head.name = playermob.name;
    head.cursor = cards::cursorpos;
    head.log_colour = log_colour;
    head.log_move = log_colour_move;
    std::string text = recording::header(head);
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        warn("cannot write " + out_name);
        std::fclose(out);
        out = nullptr;
    }
}

void end(const std::string& how) {
    active = 0;
    runlog::run r;
    r.date = utc(started, "%Y-%m-%dT%H:%M:%SZ");
    r.name = playermob.name;
    r.seed = seed;
    r.outcome = how;
    r.floor = dungeon_floor;
    r.level = playermob.level;
    r.xp = playermob.xp;
    r.atk = playermob.atk;
    r.def = playermob.def;
    r.moves = movecount;
    r.killer = how == "died" && !killer.empty() ? killer : "-";
    r.cards = static_cast<int>(cards::deck.size());
    r.recording = out_name.empty() ? "-" : out_name;
    ended = r;
    if (replay_on) {
        done = 1;
        outcome = how;
        *endout << end_line() << std::endl;
        return;
    }
    if (out) {
        recording::entry e;
        e.kind = 'e';
        e.frame = rel();
        e.token = how;
        put(e);
        if (out) std::fclose(out);
        out = nullptr;
    }
    out_name.clear();
    if (!enabled) return;
    std::string path = runs_path();
    if (path.empty()) return;  // already warned by the recording
    if (make_dirs(settings::data_dir()) != 0 || runlog::append(path, r) != 0) warn("cannot add to " + path);
}

std::string replay_token() {
    if (done) return "";
    if (!begun) {
        if (frame > START_FRAMES_MAX) {
            done = 1;
            outcome = "stopped";
            *endout << end_line() << std::endl;
            return "";
        }
        // Type the name on the title as a player would, then confirm it.
        if (scene::current() != scene::TITLE) return "";
        const std::string& name = playermob.name;
        if (name == rec.name) return "^ret";
        if (rec.name.compare(0, name.size(), name) == 0) return std::string(1, rec.name[name.size()]);
        return "^bs";
    }
    if (next_key < keys.size() && keys[next_key].frame == rel()) return keys[next_key++].token;
    return "";
}

}  // namespace

void begin() {
    if (active) end("quit");
    active = begun = 1;
    start_frame = frame;
    started = std::time(nullptr);
    killer.clear();
    if (replay_on) {
        cards::cursorpos = rec.cursor;
        log_colour = rec.log_colour;
        log_colour_move = rec.log_move;
        return;
    }
    if (enabled) open_recording();
}

std::string before_step(const std::string& key) {
    if (aside(scene::current())) return key;
    frame++;
    std::string token = replay_on ? replay_token() : key;
    if (active && !token.empty()) {
        recording::entry e;
        e.frame = rel();
        e.token = token;
        put(e);
    }
    return token;
}

void after_step() {
    if (aside(scene::current())) return;
    if (active && playermob.hp <= 0) {
        end("died");
    } else if (active) {
        for (int s : scene::scenestack)
            if (s == scene::WINSCENE) {
                end("won");
                break;
            }
    }
    if (!replay_on || done || !begun) return;
    if (active && quit_frame >= 0 && rel() >= quit_frame) {
        end("quit");
    } else if (next_key >= keys.size() && rel() >= last_frame) {
        // The recording ran out before its run ended: it was cut.
        done = 1;
        outcome = "stopped";
        active = 0;
        *endout << end_line() << std::endl;
    }
}

unsigned clock_seed() {
    unsigned v = fixed_clock ? fixed_clock++ : static_cast<unsigned>(std::time(nullptr));
    if (replay_on) {
        v = next_seed < seeds.size() ? seeds[next_seed++] : 0;
    } else if (active) {
        recording::entry e;
        e.kind = 's';
        e.frame = rel();
        e.seed = v;
        put(e);
    }
    return v;
}

void struck_by(const std::string& name) { killer = name; }

void finish() {
    if (active && !replay_on) end("quit");
}

int run_frame() { return active ? rel() : -1; }

const runlog::run& last_run() { return ended; }

std::string runs_path() {
    std::string dir = settings::data_dir();
    return dir.empty() ? "" : dir + "/runs.tsv";
}

std::string recordings_dir() {
    std::string dir = settings::data_dir();
    return dir.empty() ? "" : dir + "/recordings";
}

void start_replay(const recording::record& r) {
    reset();
    replay_on = 1;
    rec = r;
    cheats = r.args;
    for (const recording::entry& e : r.entries) {
        if (e.kind == 'k') keys.push_back({e.frame, e.token});
        if (e.kind == 's') seeds.push_back(e.seed);
        if (e.kind == 'e' && e.token == "quit") quit_frame = e.frame;
        last_frame = e.frame;
    }
}

int replay_done() { return done; }

std::string end_line() {
    const runlog::run& r = ended;
    if (outcome == "stopped")
        return "stopped floor " + std::to_string(dungeon_floor) + " level " + std::to_string(playermob.level) +
               " moves " + std::to_string(movecount);
    return r.outcome + " floor " + std::to_string(r.floor) + " level " + std::to_string(r.level) + " moves " +
           std::to_string(r.moves);
}

void end_line_to(std::ostream* o) { endout = o ? o : &std::cout; }

void reset() {
    if (out) std::fclose(out);
    out = nullptr;
    out_name.clear();
    frame = start_frame = active = begun = 0;
    killer.clear();
    ended = runlog::run();
    warned = 0;
    replay_on = done = 0;
    outcome.clear();
    rec = recording::record();
    keys.clear();
    seeds.clear();
    next_key = next_seed = 0;
    quit_frame = -1;
    last_frame = 0;
}

}  // namespace runtrack
