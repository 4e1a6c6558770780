#include "platform/boardpost.h"

#include <chrono>
#include <cstdlib>
#include <map>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <nlohmann/json.hpp>
#else
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#endif

namespace boardpost {

int (*give_up)() = nullptr;

namespace {

using steady = std::chrono::steady_clock;
constexpr int SLICE_MS = 20;  // of a wait between looks at give_up

// The seconds of a Retry-After given in seconds (a date is not waited for).
int seconds_of(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(text.c_str());
}

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// The page's fetch, aborted at the deadline or once the body outgrows the
// limit; the end is kept on Module until taken. (The preprocessor reads these
// bodies: their strings are in double quotes.)
EM_JS(int, board_begin, (const char* url, const char* method, const char* headers, const char* body, int length,
                         int ms, int limit), {
    const all = Module.boardRequests || (Module.boardRequests = {next: 1, done: {}, dropped: {}});
    const id = all.next++;
    const stop = new AbortController();
    let late = false;
    let large = false;
    const timer = setTimeout(() => { late = true; stop.abort(); }, ms);
    const end = (failure, status, retry, text) => {
        clearTimeout(timer);
        if (all.dropped[id]) delete all.dropped[id];
        else all.done[id] = {failure: failure, status: status, retry: retry, text: text};
    };
    (async () => {
        try {
            const res = await fetch(UTF8ToString(url), {
                method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), signal: stop.signal,
                body: UTF8ToString(method) === "GET" ? undefined : HEAPU8.slice(body, body + length),
                credentials: "same-origin", redirect: "error"});
            if (Number(res.headers.get("Content-Length") || 0) > limit) {
                large = true;
                stop.abort();
                throw new Error("too large");
            }
            const parts = [];
            let size = 0;
            const reader = res.body ? res.body.getReader() : null;
            while (reader) {
                const got = await reader.read();
                if (got.done) break;
                size += got.value.length;
                if (size > limit) {
                    large = true;
                    stop.abort();
                    throw new Error("too large");
                }
                parts.push(got.value);
            }
            const bytes = new Uint8Array(size);
            let at = 0;
            for (const p of parts) {
                bytes.set(p, at);
                at += p.length;
            }
            end(0, res.status, res.headers.get("Retry-After") || "", new TextDecoder().decode(bytes));
        } catch (e) {
            end(large ? 3 : late ? 2 : 1, 0, "", large || late ? "" : String(e && e.message || e));
        }
    })();
    return id;
});

// The end of request `id`, in memory the caller frees; 0 while it goes on.
EM_JS(char*, board_take, (int id, int* failure, int* status, char* retry, int retry_size), {
    const all = Module.boardRequests;
    const d = all && all.done[id];
    if (!d) return 0;
    delete all.done[id];
    HEAP32[failure >> 2] = d.failure;
    HEAP32[status >> 2] = d.status;
    stringToUTF8(d.retry, retry, retry_size);
    const size = lengthBytesUTF8(d.text) + 1;
    const out = _malloc(size);
    stringToUTF8(d.text, out, size);
    return out;
});

EM_JS(void, board_drop, (int id), {
    const all = Module.boardRequests;
    if (!all) return;
    if (all.done[id]) delete all.done[id];
    else all.dropped[id] = true;
});

std::map<int, steady::time_point>& flights() {
    static std::map<int, steady::time_point> all;
    return all;
}
}  // namespace

int begin(const request& r) {
    nlohmann::json h = nlohmann::json::object();
    h["Content-Type"] = r.type;
    for (const auto& kv : r.headers) h[kv.first] = kv.second;
    int id = board_begin((r.host + r.path).c_str(), r.method.c_str(), h.dump().c_str(), r.body.data(),
                         static_cast<int>(r.body.size()), r.deadline_ms, static_cast<int>(r.limit));
    // The page's timer ends it; this one is for a page that never does.
    flights()[id] = steady::now() + std::chrono::milliseconds(r.deadline_ms + 1000);
    return id;
}

namespace {
int look(int id, reply* out, int) {
    *out = reply();
    auto f = flights().find(id);
    if (f == flights().end()) {
        out->failure = GAVE_UP;
        return 1;
    }
    int failure = 0, status = 0;
    char retry[16] = {};
    char* text = board_take(id, &failure, &status, retry, sizeof retry);
    if (!text) {
        if (steady::now() < f->second) return 0;
        board_drop(id);
        flights().erase(f);
        out->failure = TIMED_OUT;
        return 1;
    }
    flights().erase(f);
    out->failure = failure;
    out->status = status;
    out->retry_after = seconds_of(retry);
    (failure == ANSWERED ? out->body : out->error) = text;
    std::free(text);
    return 1;
}

void pause() { emscripten_sleep(SLICE_MS); }
}  // namespace

void drop(int id) {
    board_drop(id);
    flights().erase(id);
}
#else
namespace {

// One request on its thread. The thread and the waiter share it; whichever
// lets go last frees it, so a waiter that gave up never waits for the thread.
struct flight {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    reply out;
    std::atomic<bool> stopped{false}, too_large{false};
    std::unique_ptr<httplib::Client> client;
    steady::time_point deadline;
};

int last_id = 0;

// Never destroyed: a thread still connecting at exit may hold a flight.
std::map<int, std::shared_ptr<flight>>& flights() {
    static auto* all = new std::map<int, std::shared_ptr<flight>>;
    return *all;
}

void run(std::shared_ptr<flight> f, request r) {
    httplib::Request req;
    req.method = r.method;
    req.path = r.path;
    req.headers = httplib::Headers(r.headers.begin(), r.headers.end());
    req.set_header("Content-Type", r.type);
    req.body = std::move(r.body);
    size_t limit = r.limit;
    // A body announced beyond the limit is not read at all.
    req.response_handler = [f, limit](const httplib::Response& res) {
        if (f->stopped) return false;
        std::string length = res.get_header_value("Content-Length");
        if (!length.empty() && (length.size() > 18 || std::strtoull(length.c_str(), nullptr, 10) > limit)) {
            f->too_large = true;
            return false;
        }
        return true;
    };
    std::string body;
    req.content_receiver = [f, limit, &body](const char* data, size_t n, uint64_t, uint64_t) {
        if (f->stopped) return false;
        if (body.size() + n > limit) {
            f->too_large = true;
            return false;
        }
        body.append(data, n);
        return true;
    };
    httplib::Response res;
    httplib::Error err = httplib::Error::Success;
    bool ok = f->client->send(req, res, err);
    std::lock_guard<std::mutex> g(f->lock);
    if (f->too_large) {
        f->out.failure = TOO_LARGE;
    } else if (!ok) {
        f->out.failure = UNREACHED;
        f->out.error = httplib::to_string(err);
    } else {
        f->out.status = res.status;
        f->out.body = std::move(body);
        f->out.retry_after = seconds_of(res.get_header_value("Retry-After"));
    }
    f->done = true;
    f->ended.notify_all();
}

void pause() {}

}  // namespace

void drop(int id) {
    auto f = flights().find(id);
    if (f == flights().end()) return;
    // Shuts its socket: a thread reading or writing returns at once. One
    // still connecting ends at its connection timeout, the deadline.
    f->second->stopped = true;
    f->second->client->stop();
    flights().erase(f);
}

int begin(const request& r) {
    auto f = std::make_shared<flight>();
    int seconds = r.deadline_ms / 1000 + 1;
    f->client.reset(new httplib::Client(r.host));
    f->client->set_connection_timeout(seconds, 0);
    f->client->set_read_timeout(seconds, 0);
    f->client->set_write_timeout(seconds, 0);
    f->client->set_keep_alive(false);
    f->client->set_follow_location(false);
    f->client->enable_server_certificate_verification(true);
    f->deadline = steady::now() + std::chrono::milliseconds(r.deadline_ms);
    int id = ++last_id;
    flights()[id] = f;
    std::thread(run, f, r).detach();
    return id;
}

namespace {
// take, looking for up to `ms` for the end.
int look(int id, reply* out, int ms) {
    *out = reply();
    auto found = flights().find(id);
    if (found == flights().end()) {
        out->failure = GAVE_UP;
        return 1;
    }
    std::shared_ptr<flight> f = found->second;
    {
        std::unique_lock<std::mutex> g(f->lock);
        if (ms > 0) f->ended.wait_for(g, std::chrono::milliseconds(ms), [&f]() { return f->done; });
        if (f->done) {
            *out = f->out;
            flights().erase(found);
            return 1;
        }
    }
    if (steady::now() < f->deadline) return 0;
    drop(id);
    out->failure = TIMED_OUT;
    return 1;
}
}  // namespace
#endif

int take(int id, reply* out) { return look(id, out, 0); }

reply post(const request& r) {
    int id = begin(r);
    reply out;
    for (;;) {
        // The thread's end wakes the look: an answer is seen as it comes.
        if (look(id, &out, SLICE_MS)) return out;
        if (give_up && give_up()) {
            drop(id);
            out = reply();
            out.failure = GAVE_UP;
            return out;
        }
        pause();
    }
}

}  // namespace boardpost
