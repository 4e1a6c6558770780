#include "dailyrun.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "input/controls.h"
#include "platform/boardpost.h"
#include "scenes/scenes.h"

#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "runs/boardclient.h"
#include "runs/boardstream.h"
#include "runs/daily.h"
#include "runs/datafolder.h"
#include "runs/recording.h"
#include "runs/recwriter.h"
#include "track/runtrack.h"
#include "scenes/titlemenu.h"
#include "shell/game.h"
#include "shell/keptfile.h"
#include "shell/options.h"
#include "shell/problems.h"
#include "shell/settings.h"
#include "shell/utctime.h"

namespace dailyrun {

namespace {

using boardclient::line;

constexpr int FIRST_RETRY_S = 5;
constexpr int LAST_RETRY_S = 300;

std::string said;

// The runs to send again while the game runs, oldest first, and the one in
// flight (its request's number, its bytes' length).
std::vector<line> queue;
int failures = 0;         // of the queue's front in a row
long long next_try = 0;   // ms of the steady clock
int flight = 0;
line flying;
long long flight_length = 0;
std::string playing;  // the day of the board's daily in play, "" none

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string board_path() {
    std::string dir = settings::data_dir();
    return dir.empty() ? "" : dir + "/board.tsv";
}

std::string named(const std::string& server) { return "board " + server; }

// `why` after `prefix` as the foot of the screen shows it, one line within
// the window (a glyph a byte, a margin of one): the short prefix when the
// long one leaves too little room, the end cut with "..." when it still
// does not fit.
std::string foot(const std::string& prefix, const std::string& short_prefix, const std::string& why) {
    const size_t room = static_cast<size_t>(game::width / game::GLYPH) - 1;
    if (prefix.size() + why.size() <= room) return prefix + why;
    std::string out = short_prefix + why;
    return out.size() <= room ? out : out.substr(0, room - 3) + "...";
}

// A signal or the window's close: a request gives up at once.
int ending() {
    if (controls::signalled()) return 1;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return 0;
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void keep_lines(const std::vector<line>& all) {
    std::string why;
    if (boardclient::keep(board_path(), all, &why) != 0)
        problems::report(keptfile::shown_path(board_path()) + ": " + why);
}

bool same_run(const line& a, const line& b) { return a.server == b.server && a.id == b.id && a.file == b.file; }

bool same_unsent(const line& a, const line& b) {
    return a.kind == "unsent" && b.kind == "unsent" && same_run(a, b);
}

// 1 when the board gave its final answer on `u`'s recording at `length` bytes.
bool answered(const std::vector<line>& all, const line& u, long long length) {
    for (const line& l : all)
        if ((l.kind == "sent" || l.kind == "refused") && same_run(l, u) && l.length == length) return true;
    return false;
}

long long length_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The start of `u`'s run among the lines: its date ("" none).
std::string date_of(const std::vector<line>& all, const line& u) {
    for (const line& l : all)
        if (l.kind == "start" && l.server == u.server && l.id == u.id) return l.date;
    return "";
}

// Keeps the board's answer on `u` (sent or refused, at `length` bytes, or
// unsent to be tried again) in the lines, and says it.
void settle(const line& u, int status, const boardclient::verdict& v, const std::string& why, long long length,
            std::vector<line>* all) {
    std::vector<line> rest;
    for (const line& l : *all)
        if (!same_unsent(l, u)) rest.push_back(l);
    line kept = u;
    kept.kind = status == boardclient::SENT ? "sent" : status == boardclient::TURNED_DOWN ? "refused" : "unsent";
    kept.length = length;
    kept.date.clear();
    rest.push_back(kept);
    *all = rest;
    if (status == boardclient::SENT) {
        said = "On the board: " + v.outcome + ", floor " + std::to_string(v.floor) + ", rank " +
               std::to_string(v.rank);
        std::cout << named(u.server) << ": " << u.file << " sent: " << v.outcome << " floor " << v.floor
                  << " level " << v.level << " moves " << v.moves << " rank " << v.rank << std::endl;
    } else if (status == boardclient::TURNED_DOWN) {
        problems::report(named(u.server) + ": POST /api/runs of " + u.file + " refused: " + why);
        said = foot("The board refused the run: ", "Refused: ", why);
    } else {
        problems::report(named(u.server) + ": POST /api/runs of " + u.file + " not sent yet (" + why +
                         "); it is sent again while the game runs and at each start");
        said = "Not sent to the board yet: again soon";
    }
}

// Puts `u` among the runs to send again (once).
void hold(const line& u, int wait_s) {
    for (const line& q : queue)
        if (same_run(q, u)) return;
    queue.push_back(u);
    if (queue.size() == 1) next_try = now_ms() + 1000LL * retry_seconds(failures = 1, wait_s);
}

void drop_held(const line& u) {
    for (size_t i = 0; i < queue.size(); i++)
        if (same_run(queue[i], u)) {
            queue.erase(queue.begin() + static_cast<long>(i));
            if (i == 0) failures = 0;
            return;
        }
}

// Sends `u` now, waiting for the answer, and keeps what became of it; the
// status of the send.
int send_one(const line& u, std::vector<line>* all) {
    std::string key, why;
    int status = boardclient::TRY_LATER;
    std::string bytes = boardclient::recording_bytes(settings::recordings_dir() + "/" + u.file);
    boardclient::verdict v;
    if (bytes.empty()) {
        problems::report(named(u.server) + ": " + u.file + " cannot be read to be sent");
        drop_held(u);
        return boardclient::TURNED_DOWN;
    }
    if (boardclient::key(settings::data_dir(), &key, &why) == 0)
        status = boardclient::send(u.server, u.handle, key, u.id, bytes, &v, &why);
    settle(u, status, v, why, static_cast<long long>(bytes.size()), all);
    if (status == boardclient::TRY_LATER)
        hold(u, v.wait);
    else
        drop_held(u);
    return status;
}

// The header of the recording at `path` (its name, day and origin), read
// alone: the board judges the rest. 0; 1 when it is not a recording's.
int header_of(const std::string& path, recording::record* out) {
    int fd = -1;
    std::string why;
    if (keptfile::open_read(path, recording::FILE_LIMIT, &fd, &why) != 0) return 1;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    std::istringstream in(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0));
    std::string head, l;
    while (std::getline(in, l) && !in.eof()) {
        std::string word = l.substr(0, l.find(' '));
        if (word != "cota-recording" && word != "args" && word != "name" && word != "daily" && word != "cursor" &&
            word != "log" && word != "from")
            break;
        head += l + "\n";
    }
    std::ostringstream quiet;
    std::streambuf* err = std::cerr.rdbuf(quiet.rdbuf());
    int bad = recording::parse(head, path, out);
    std::cerr.rdbuf(err);
    return bad ? 1 : 0;
}

// The runs of `server` the board never answered finally: the unsent lines,
// and the daily recordings of its starts (a send whose line could not be
// written, a run continued since it was sent), oldest first.
std::vector<line> unanswered(const std::string& server, const std::vector<line>& all) {
    std::vector<line> out;
    auto add = [&](line u) {
        u.kind = "unsent";
        long long length = length_of(settings::recordings_dir() + "/" + u.file);
        if (length <= 0 || answered(all, u, length)) return;
        for (const line& o : out)
            if (same_run(o, u)) return;
        u.date = date_of(all, u);
        out.push_back(u);
    };
    for (const line& l : all)
        if (l.kind == "unsent" && l.server == server) add(l);
    std::vector<std::string> files;
    std::error_code e;
    for (const auto& f : std::filesystem::directory_iterator(settings::recordings_dir(), e))
        files.push_back(f.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const line& s : all) {
        if (s.kind != "start" || s.server != server) continue;
        const std::string tail = "-" + s.name + ".rec";
        for (const std::string& f : files) {
            if (f.size() <= tail.size() || f.compare(f.size() - tail.size(), tail.size(), tail) != 0) continue;
            recording::record rec;
            // A run taken over from a replay is the player's own, no board's.
            if (header_of(settings::recordings_dir() + "/" + f, &rec) != 0 || rec.daily != s.date ||
                rec.name != s.name || !rec.from.empty())
                continue;
            line u = s;
            u.file = f;
            add(u);
        }
    }
    return out;
}

// The runs held are looked after between frames: the next one is sent when
// its time comes, on boardpost's thread, and its answer read when it is in.
void look_after_held() {
    if (flight) {
        boardclient::verdict v;
        std::string why;
        int status = boardclient::take_send(flight, &v, &why);
        if (status < 0) return;
        flight = 0;
        bool held = false;
        for (const line& q : queue) held = held || same_run(q, flying);
        // Sent at a run's end meanwhile, and judged there.
        if (!held && status == boardclient::TRY_LATER) return;
        std::vector<line> all = boardclient::lines(board_path());
        // A try that failed again is no news for the foot of the screen.
        std::string told = said;
        settle(flying, status, v, why, flight_length, &all);
        keep_lines(all);
        if (status == boardclient::TRY_LATER) {
            said = told;
            next_try = now_ms() + 1000LL * retry_seconds(++failures, v.wait);
        } else {
            drop_held(flying);
            next_try = now_ms();
        }
        return;
    }
    if (queue.empty() || now_ms() < next_try) return;
    const line u = queue.front();
    // Never a word to the network without a server named this time.
    if (u.server != server()) return;
    // The daily in play is sent as it ends.
    if (!playing.empty() && playing == u.date &&
        std::find(scene::scenestack.begin(), scene::scenestack.end(), scene::GAME) != scene::scenestack.end()) {
        next_try = now_ms() + 1000LL * FIRST_RETRY_S;
        return;
    }
    std::string key, why;
    std::string bytes = boardclient::recording_bytes(settings::recordings_dir() + "/" + u.file);
    if (bytes.empty()) {
        problems::report(named(u.server) + ": " + u.file + " cannot be read to be sent");
        drop_held(u);
        return;
    }
    if (boardclient::key(settings::data_dir(), &key, &why) != 0) {
        problems::report(named(u.server) + ": " + why);
        next_try = now_ms() + 1000LL * retry_seconds(++failures, 0);
        return;
    }
    flying = u;
    flight_length = static_cast<long long>(bytes.size());
    flight = boardclient::begin_send(u.server, u.handle, key, u.id, bytes);
}

// A sealed day's next floor, from the board, with the recording as it
// stands (its last line the key that takes the ladder): the way down waits
// while the board cannot be asked.
int board_floor(int floor, unsigned* dungeon, unsigned* clock) {
    const std::string url = server();
    boardclient::line l = url.empty() ? boardclient::line()
                                      : boardclient::start_for(boardclient::lines(board_path()), url, runfacts::day,
                                                               runfacts::now().name);
    std::string key, why, bytes;
    if (!l.id)
        why = url.empty() ? "no board named" : "no start of the board's for this run";
    else if (boardclient::key(settings::data_dir(), &key, &why) == 0) {
        const std::string& file = recwriter::name();
        bytes = file.empty() ? "" : boardclient::recording_bytes(settings::recordings_dir() + "/" + file);
        if (bytes.empty()) why = "no recording of the run to show the board";
    }
    if (why.empty() && boardclient::ask_floor(url, l.handle, key, l.id, floor, bytes, dungeon, clock, &why) == 0) {
        boardstream::sent_elsewhere(static_cast<long long>(bytes.size()));
        return 1;
    }
    problems::report(named(url) + ": floor " + std::to_string(floor) + " not given: " + why);
    said = "The way down waits for the board: " + why;
    return 0;
}

// Today's daily run: the server's when one is named and answers, else the
// date's own (and the foot of the screen says why).
void today(std::string* date, std::string* name, unsigned* seed, bool* sealed, long long* start_id) {
    *date = daily::date_of(std::time(nullptr));
    *name = daily::name_of(*date);
    *seed = daily::seed_of(*date);
    std::string url = server();
    if (url.empty()) return;
    const std::string offline = "; today's run is played offline";
    std::string key, why, asked;
    boardclient::start s;
    if (settings::handle.empty())
        why = "no handle: 'handle = NAME' in " + settings::config_path();
    else if (boardclient::key(settings::data_dir(), &key, &why) == 0 &&
             boardclient::ask_start(url, settings::handle, key, &s, &why) != 0)
        asked = "POST /api/starts: ";
    if (!s.id) {
        problems::report(named(url) + ": " + asked + why + offline);
        said = foot("Played offline: ", "Offline: ", why);
        return;
    }
    *date = s.date;
    *name = s.name;
    *seed = s.seed;
    *sealed = s.sealed;
    *start_id = s.id;
    std::vector<line> all = boardclient::lines(board_path());
    for (const line& l : all)
        if (l.kind == "start" && l.server == url && l.id == s.id) return;
    line l;
    l.kind = "start";
    l.server = url;
    l.handle = settings::handle;
    l.id = s.id;
    l.date = s.date;
    l.name = s.name;
    all.push_back(l);
    keep_lines(all);
}

// Today's run as the board keeps it, when this machine has no recording of
// it (it was played on another, or in a browser): written to the recordings
// as the day's run, to go on from there. 1 when one was written.
int copy_from_board(const std::string& url, long long start_id, const std::string& date, const std::string& name) {
    std::string text, why;
    if (boardclient::fetch_run(url, start_id, &text, &why) != 0) {
        if (!why.empty()) problems::report(named(url) + ": GET today's run: " + why);
        return 0;
    }
    recording::record r;
    std::ostringstream quiet;
    std::streambuf* err = std::cerr.rdbuf(quiet.rdbuf());
    int bad = recording::parse(text, "the board's copy", &r);
    std::cerr.rdbuf(err);
    if (bad || r.version != 2 || r.daily != date || r.name != name || !r.from.empty()) {
        problems::report(named(url) + ": the board's copy of today's run is not one");
        return 0;
    }
    const std::string dir = settings::recordings_dir();
    const std::string path = dir + "/" + utctime::format(std::time(nullptr), "%Y%m%d-%H%M%S-") + name + ".rec";
    int fd = datafolder::make(dir) == 0
                 ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)
                 : -1;
    bool whole = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!whole) {
        if (fd >= 0) unlink(path.c_str());
        problems::report(keptfile::shown_path(path) + ": the board's copy of today's run cannot be kept");
        return 0;
    }
    std::cout << named(url) << ": today's run taken from the board's copy" << std::endl;
    return 1;
}

}  // namespace

std::string server() { return !options::server.empty() ? options::server : settings::server; }

int retry_seconds(int failures_so_far, int asked) {
    int s = FIRST_RETRY_S;
    for (int i = 1; i < failures_so_far && s < LAST_RETRY_S; i++) s *= 2;
    if (asked > s) s = asked;
    return s < LAST_RETRY_S ? s : LAST_RETRY_S;
}

void begin_session() {
    runtrack::on_end = ended;
    runfacts::live_floor = board_floor;
    boardpost::give_up = ending;
    if (server().empty()) return;
    std::vector<line> todo = unanswered(server(), boardclient::lines(board_path()));
    for (const line& u : todo) {
        bool held = false;
        for (const line& q : queue) held = held || same_run(q, u);
        if (!held) queue.push_back(u);
    }
    // The first try at once, in the background.
    next_try = now_ms();
}

int sending() { return static_cast<int>(queue.size()); }

void play_today() {
    std::string date, name;
    unsigned seed = 0;
    bool sealed = false;
    long long start_id = 0;
    today(&date, &name, &seed, &sealed, &start_id);
    daily::found f = daily::find(settings::recordings_dir(), date, name);
    // Begun elsewhere: the board's copy is the run.
    if (f.file.empty() && start_id && copy_from_board(server(), start_id, date, name))
        f = daily::find(settings::recordings_dir(), date, name);
    if (!f.file.empty() && !f.outcome.empty()) {
        said = "Today's run is over: " + f.outcome + " on floor " + std::to_string(f.floor) + " after " +
               std::to_string(f.moves) + " moves";
        return;
    }
    if (!server().empty()) playing = date;
    if (!f.file.empty()) {
        resume(settings::recordings_dir() + "/" + f.file);
        return;
    }
    // A daily run is the day's alone: the command line's options are no
    // words of it, and words (power5) are marked as ever.
    std::vector<std::string> words = options::words_of(cheats);
    std::string program = cheats.empty() ? "cota" : cheats[0];
    cheats.assign(1, program);
    cheats.insert(cheats.end(), words.begin(), words.end());
    runfacts::play_day(date, seed, sealed);
    titlemenu::start_run(name);
}

void tick() {
    long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    boardstream::tick(server(), now);
}

void ended(const runlog::run& r) {
    boardstream::stop();
    playing.clear();
    if (runfacts::day.empty()) return;
    std::vector<line> all = boardclient::lines(board_path());
    line u;
    // The start of this day and name, the named server's first.
    for (const line& l : all)
        if (l.kind == "start" && l.date == runfacts::day && l.name == r.name && (!u.id || l.server == server())) {
            u = l;
            u.kind = "unsent";
        }
    if (!u.id) return;  // an offline daily
    if (r.recording == "-") {
        problems::report(named(u.server) + ": record_runs = 0 keeps no recording to send");
        return;
    }
    u.file = r.recording;
    // A run taken over from a replay is the player's own, no board's.
    recording::record rec;
    if (recording::load(settings::recordings_dir() + "/" + u.file, &rec) == 0 && !rec.from.empty()) return;
    // Never a word to the network without a server named this time.
    if (u.server != server()) {
        bool kept = false;
        for (const line& l : all) kept = kept || same_unsent(l, u);
        if (!kept) all.push_back(u);
        problems::report(named(u.server) + ": " + u.file +
                         " not sent yet; it is sent at the next start with that server");
        keep_lines(all);
        return;
    }
    u.date = runfacts::day;
    int sent = send_one(u, &all);
    keep_lines(all);
    // The board answers again: what it could not take before goes too.
    if (sent == boardclient::SENT) next_try = now_ms();
}

std::string take_notice() {
    look_after_held();
    std::string out;
    out.swap(said);
    return out;
}

void reset() {
    said.clear();
    boardstream::reset();
    queue.clear();
    failures = 0;
    next_try = 0;
    if (flight) boardpost::drop(flight);
    flight = 0;
    flying = line();
    flight_length = 0;
    playing.clear();
    runtrack::on_end = nullptr;
    boardpost::give_up = nullptr;
}

}  // namespace dailyrun
