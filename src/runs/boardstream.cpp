#include "runs/boardstream.h"

#include <unistd.h>

#include <algorithm>

#include "platform/boardpost.h"
#include "rules/runfacts.h"
#include "runs/boardclient.h"
#include "runs/recording.h"
#include "runs/recwriter.h"
#include "shell/keptfile.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace boardstream {

namespace {

// The run followed: its recording's file name, and the start the board
// gave for it (0: the run is no board's, looked up once).
std::string file;
boardclient::line start;
std::string key;
// What was sent last and when; when the next may go after a failure.
long long sent_bytes = 0, sent_at = 0, next_try = 0, backoff = 0, elsewhere = 0;
int sent_moves = -1, sent_floor = 0, batches = 0;
int in_flight = 0;  // the request under way (boardpost's number), 0 none
std::string stopped_why;

void forget() {
    if (in_flight) boardpost::drop(in_flight);
    file.clear();
    start = boardclient::line();
    key.clear();
    sent_bytes = sent_at = next_try = backoff = elsewhere = 0;
    sent_moves = -1;
    sent_floor = batches = 0;
    in_flight = 0;
}

// The recording's whole lines as they are on disk now; "" when it cannot
// be read.
std::string whole_lines(const std::string& path) {
    std::string out = boardclient::recording_bytes(path);
    size_t last = out.rfind('\n');
    out.resize(last == std::string::npos ? 0 : last + 1);
    return out;
}

// The start of this day's run named `name` that `server` gave this game.
boardclient::line start_of(const std::string& server, const std::string& name) {
    std::string dir = settings::data_dir();
    if (dir.empty()) return boardclient::line();
    return boardclient::start_for(boardclient::lines(dir + "/board.tsv"), server, runfacts::day, name);
}

void take_answer(long long now_ms) {
    boardclient::verdict v;
    std::string why;
    int got = boardclient::take_send(in_flight, &v, &why);
    if (got < 0) return;
    in_flight = 0;
    // The board holds what this game sent it whole meanwhile, with a floor
    // asked for, which this batch is the beginning of: it was taken.
    bool behind = got == boardclient::TURNED_DOWN && v.length >= sent_bytes && v.length <= elsewhere;
    if (got == boardclient::SENT || behind) {
        batches++;
        backoff = 0;
        return;
    }
    if (got == boardclient::TRY_LATER) {
        // Sent again from where the board's copy stands: nothing it took is lost.
        backoff = backoff ? std::min(2 * backoff, RETRY_MAX_MS) : RETRY_MS;
        next_try = now_ms + backoff;
        sent_moves = -1;
        return;
    }
    stopped_why = why;
    problems::report("board " + start.server + ": " + file + ": the board takes no more of today's run: " + why);
}

}  // namespace

void tick(const std::string& server, long long now_ms) {
    const std::string& live = recwriter::name();
    if (server.empty() || live.empty() || runfacts::day.empty()) {
        if (!file.empty()) forget();
        return;
    }
    if (live != file) {
        forget();
        stopped_why.clear();
        file = live;
        start = start_of(server, runfacts::now().name);
        std::string why;
        if (start.id && boardclient::key(settings::data_dir(), &key, &why) != 0) start = boardclient::line();
    }
    if (!start.id || !stopped_why.empty()) return;
    if (in_flight) take_answer(now_ms);
    if (in_flight || !stopped_why.empty() || now_ms < next_try) return;
    runfacts::standing s = runfacts::now();
    bool due = s.moves - sent_moves >= BATCH_MOVES || s.floor != sent_floor ||
               (s.moves != sent_moves && now_ms - sent_at >= BATCH_MS);
    if (!due) return;
    std::string bytes = whole_lines(settings::recordings_dir() + "/" + file);
    if (bytes.empty() || static_cast<long long>(bytes.size()) == sent_bytes) return;
    in_flight = boardclient::begin_send(start.server, start.handle, key, start.id, bytes);
    sent_bytes = static_cast<long long>(bytes.size());
    sent_at = now_ms;
    sent_moves = s.moves;
    sent_floor = s.floor;
}

void sent_elsewhere(long long bytes) { elsewhere = std::max(elsewhere, bytes); }

void stop() {
    if (in_flight) boardpost::drop(in_flight);
    in_flight = 0;
    start = boardclient::line();
}

const std::string& refused() { return stopped_why; }

int taken() { return batches; }

void reset() {
    forget();
    stopped_why.clear();
}

}  // namespace boardstream
