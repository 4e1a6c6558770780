/*
 * Everything turns on one under_way handle: begin sets it, take clears it once the answer is
 * copied out, and drop clears it without one. In the browser it is the number of a slot on Module
 * that the fetch's callbacks fill; on the desktop it is a shared exchange filled by a detached
 * thread. Callers poll take, and a second begin is refused until take or drop has cleared the
 * handle, even when the answer has already come.
 */
#include "platform/boardasync.h"

#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#else
#include <mutex>
#include <thread>
#endif

namespace boardasync {

#ifdef __EMSCRIPTEN__
namespace {
// The page's fetch, begun and left: its answer waits in a slot of the
// module until it is taken. (The preprocessor reads these bodies: their
// strings are in double quotes.)
EM_JS(int, board_fetch_begin, (const char* url, const char* headers, const char* body, int length, int seconds), {
    Module.boardAsync = Module.boardAsync || {next: 0, slots: {}};
    const id = ++Module.boardAsync.next;
    const slot = Module.boardAsync.slots[id] = {done: false, status: 0, text: ""};
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), seconds * 1000);
    fetch(UTF8ToString(url), {
        method: "POST", headers: JSON.parse(UTF8ToString(headers)), signal: stop.signal,
        body: HEAPU8.slice(body, body + length), credentials: "same-origin", redirect: "error"})
        .then(async res => {
            const text = await res.text();
            slot.text = text.length > 65536 ? "" : text;
            slot.status = text.length > 65536 ? 0 : res.status;
            if (text.length > 65536) slot.text = "the answer is too large";
        })
        .catch(e => {
            slot.text = e && e.name === "AbortError" ? "timed out" : String(e && e.message || e);
            slot.status = 0;
        })
        .finally(() => { clearTimeout(timer); slot.done = true; });
    return id;
});

// Gives 0 while the slot is unfinished or unknown. The slot is deleted as it is read, so an answer
// can be taken once. HEAP32 counts in ints, hence the shift: a status at address 1024 is element
// 256.
EM_JS(char*, board_fetch_take, (int id, int* status), {
    const all = Module.boardAsync;
    const slot = all && all.slots[id];
    if (!slot || !slot.done) return 0;
    delete all.slots[id];
    HEAP32[status >> 2] = slot.status;
    const size = lengthBytesUTF8(slot.text) + 1;
    const out = _malloc(size);
    stringToUTF8(slot.text, out, size);
    return out;
});

// The fetch is not aborted: its callbacks hold the slot object themselves and fill it unseen.
EM_JS(void, board_fetch_drop, (int id), {
    if (Module.boardAsync) delete Module.boardAsync.slots[id];
});

int under_way = 0;  // the slot's number, 0 none
}  // namespace

int begin(const std::string& host, const std::string& path, const boardpost::fields& headers,
          const std::string& body, const char* type, int seconds) {
    if (under_way) return 1;
    nlohmann::json h = nlohmann::json::object();
    // Set before the loop, so a "Content-Type" among the caller's headers replaces it.
    h["Content-Type"] = type;
    for (const auto& kv : headers) h[kv.first] = kv.second;
    under_way = board_fetch_begin((host + path).c_str(), h.dump().c_str(), body.data(),
                                  static_cast<int>(body.size()), seconds);
    return 0;
}

int take(boardpost::reply* out) {
    if (!under_way) return 0;
    int status = 0;
    char* text = board_fetch_take(under_way, &status);
    // Null means only "not yet": an empty answer still comes as an allocated one-byte string.
    if (!text) return 0;
    under_way = 0;
    *out = boardpost::reply();
    out->status = status;
    (status ? out->body : out->error) = text;
    std::free(text);
    return 1;
}

int busy() { return under_way != 0; }

void drop() {
    if (under_way) board_fetch_drop(under_way);
    under_way = 0;
}
#else
namespace {
// What the request's thread and the game share; the thread keeps its own
// hold, so a dropped request's answer lands where nobody looks.
struct exchange {
    std::mutex lock;
    bool done = false;
    boardpost::reply answer;
};
// Used by the game's thread alone and so without a lock; the request's thread works through its
// own copy, x.
std::shared_ptr<exchange> under_way;
}  // namespace

int begin(const std::string& host, const std::string& path, const boardpost::fields& headers,
          const std::string& body, const char* type, int seconds) {
    if (under_way) return 1;
    auto x = std::make_shared<exchange>();
    under_way = x;
    // Copied because the thread may outlive the buffer behind the caller's pointer.
    std::string kind = type;
    std::thread([x, host, path, headers, body, kind, seconds] {
        // Done before the lock is taken, so take never waits on the network.
        boardpost::reply r = boardpost::post(host, path, headers, body, kind.c_str(), seconds);
        std::lock_guard<std::mutex> hold(x->lock);
        x->answer = r;
        x->done = true;
    }).detach();
    return 0;
}

int take(boardpost::reply* out) {
    if (!under_way) return 0;
    // Held before its lock is taken: the exchange outlives the guard.
    std::shared_ptr<exchange> x = under_way;
    std::lock_guard<std::mutex> hold(x->lock);
    if (!x->done) return 0;
    *out = x->answer;
    under_way.reset();
    return 1;
}

int busy() { return under_way != nullptr; }

// A begin after this makes a new exchange, so the old thread's late answer cannot mix with the new
// one.
void drop() { under_way.reset(); }
#endif

}  // namespace boardasync
