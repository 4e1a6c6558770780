#include "dailyrun.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iostream>

#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "runs/boardclient.h"
#include "runs/boardstream.h"
#include "runs/daily.h"
#include "runs/recording.h"
#include "runs/recwriter.h"
#include "track/runtrack.h"
#include "scenes/titlemenu.h"
#include "shell/keptfile.h"
#include "shell/options.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace dailyrun {

namespace {

std::string said;

std::string board_path() {
    std::string dir = settings::data_dir();
    return dir.empty() ? "" : dir + "/board.tsv";
}

std::string named(const std::string& server) { return "board " + server; }

// The recording's bytes as they are on disk; "" when it cannot be read.
std::string bytes_of(const std::string& path) {
    int fd = -1;
    std::string why, out;
    if (keptfile::open_read(path, recording::FILE_LIMIT, &fd, &why) != 0) return "";
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

void keep_lines(const std::vector<boardclient::line>& all) {
    std::string why;
    if (boardclient::keep(board_path(), all, &why) != 0)
        problems::report(keptfile::shown_path(board_path()) + ": " + why);
}

bool same_unsent(const boardclient::line& a, const boardclient::line& b) {
    return a.kind == "unsent" && b.kind == "unsent" && a.server == b.server && a.id == b.id && a.file == b.file;
}

// Sends the recording `u.file` of start `u.id`; the board's lines keep it
// as unsent when the board cannot take it now. The status of the send.
int send_one(const boardclient::line& u, std::vector<boardclient::line>* all) {
    std::string key, why;
    int status = boardclient::TRY_LATER;
    std::string bytes = bytes_of(settings::recordings_dir() + "/" + u.file);
    boardclient::verdict v;
    if (bytes.empty()) {
        status = boardclient::TURNED_DOWN;
        why = "its recording " + u.file + " cannot be read";
    } else if (boardclient::key(settings::data_dir(), &key, &why) != 0) {
        status = boardclient::TRY_LATER;
    } else {
        status = boardclient::send(u.server, u.handle, key, u.id, bytes, &v, &why);
    }
    std::vector<boardclient::line> rest;
    for (const boardclient::line& l : *all)
        if (!same_unsent(l, u)) rest.push_back(l);
    if (status == boardclient::TRY_LATER) rest.push_back(u);
    *all = rest;
    if (status == boardclient::SENT) {
        said = "On the board: " + v.outcome + ", floor " + std::to_string(v.floor) + ", rank " +
               std::to_string(v.rank);
        std::cout << named(u.server) << ": " << u.file << " sent: " << v.outcome << " floor " << v.floor
                  << " level " << v.level << " moves " << v.moves << " rank " << v.rank << std::endl;
    } else if (status == boardclient::TURNED_DOWN) {
        problems::report(named(u.server) + ": " + u.file + " was refused: " + why);
        said = "The board refused the run: " + why;
    } else {
        problems::report(named(u.server) + ": " + u.file + " not sent yet (" + why +
                         "); it is sent again at the next start");
        said = "Not sent to the board yet: again at the next start";
    }
    return status;
}

// Sends the runs kept unsent for `server`, oldest first, until the board
// cannot be reached.
void send_unsent(const std::string& server) {
    std::vector<boardclient::line> all = boardclient::lines(board_path());
    std::vector<boardclient::line> todo;
    for (const boardclient::line& l : all)
        if (l.kind == "unsent" && l.server == server) todo.push_back(l);
    if (todo.empty()) return;
    for (const boardclient::line& u : todo)
        if (send_one(u, &all) == boardclient::TRY_LATER) break;
    keep_lines(all);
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
        bytes = recwriter::name().empty() ? "" : bytes_of(settings::recordings_dir() + "/" + recwriter::name());
        if (bytes.empty()) why = "no recording of the run to show the board";
    }
    if (why.empty() && boardclient::ask_floor(url, l.handle, key, l.id, floor, bytes, dungeon, clock, &why) == 0)
        return 1;
    problems::report(named(url) + ": floor " + std::to_string(floor) + " not given: " + why);
    said = "The way down waits for the board: " + why;
    return 0;
}

// Today's daily run: the server's when one is named and answers, else the
// date's own (and the foot of the screen says why).
void today(std::string* date, std::string* name, unsigned* seed, bool* sealed) {
    *date = daily::date_of(std::time(nullptr));
    *name = daily::name_of(*date);
    *seed = daily::seed_of(*date);
    std::string url = server();
    if (url.empty()) return;
    const std::string offline = "; today's run is played offline";
    std::string key, why;
    boardclient::start s;
    if (settings::handle.empty())
        why = "no handle: 'handle = NAME' in " + settings::config_path();
    else if (boardclient::key(settings::data_dir(), &key, &why) == 0)
        boardclient::ask_start(url, settings::handle, key, &s, &why);
    if (!s.id) {
        problems::report(named(url) + ": " + why + offline);
        said = "Played offline: " + why;
        return;
    }
    *date = s.date;
    *name = s.name;
    *seed = s.seed;
    *sealed = s.sealed;
    std::vector<boardclient::line> all = boardclient::lines(board_path());
    for (const boardclient::line& l : all)
        if (l.kind == "start" && l.server == url && l.id == s.id) return;
    boardclient::line l;
    l.kind = "start";
    l.server = url;
    l.handle = settings::handle;
    l.id = s.id;
    l.date = s.date;
    l.name = s.name;
    all.push_back(l);
    keep_lines(all);
}

}  // namespace

std::string server() { return !options::server.empty() ? options::server : settings::server; }

void begin_session() {
    runtrack::on_end = ended;
    runfacts::live_floor = board_floor;
    if (!server().empty()) send_unsent(server());
}

void play_today() {
    std::string date, name;
    unsigned seed = 0;
    bool sealed = false;
    today(&date, &name, &seed, &sealed);
    daily::found f = daily::find(settings::recordings_dir(), date, name);
    if (!f.file.empty() && !f.outcome.empty()) {
        said = "Today's run is over: " + f.outcome + " on floor " + std::to_string(f.floor) + " after " +
               std::to_string(f.moves) + " moves";
        return;
    }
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
    if (runfacts::day.empty()) return;
    std::vector<boardclient::line> all = boardclient::lines(board_path());
    boardclient::line u;
    // The start of this day and name, the named server's first.
    for (const boardclient::line& l : all)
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
        for (const boardclient::line& l : all) kept = kept || same_unsent(l, u);
        if (!kept) all.push_back(u);
        problems::report(named(u.server) + ": " + u.file +
                         " not sent yet; it is sent at the next start with that server");
        keep_lines(all);
        return;
    }
    int sent = send_one(u, &all);
    keep_lines(all);
    // The board answers again: what it could not take before goes too (the
    // foot of the screen still tells of this run).
    if (sent == boardclient::SENT) {
        std::string told = said;
        send_unsent(u.server);
        said = told;
    }
}

std::string take_notice() {
    std::string out;
    out.swap(said);
    return out;
}

void reset() {
    said.clear();
    boardstream::reset();
    runtrack::on_end = nullptr;
}

}  // namespace dailyrun
