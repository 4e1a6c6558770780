/*
 * Serves a growing recording by long polling. While the kept length equals the caller's offset and
 * the run is unfinished, the handler sleeps and asks the store again, holding no lock. The last
 * length read then decides between 416, 204 and the bytes past the offset. Requests share one
 * atomic count of those waiting, which caps them.
 */
#include "watch.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "store.h"

namespace watch {

namespace {

std::atomic<int> waiters{0};

void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
}

// A slot among the waiting requests, given back when it goes.
struct slot {
    // A refused slot is counted too, so the destructor can subtract without asking: with 32
    // waiting, the next makes 33, gets held false, and brings the count back to 32 as it goes.
    bool held = ++waiters <= WAITING_MAX;
    ~slot() { --waiters; }
};

void after(const httplib::Server& svr, const httplib::Request& req, httplib::Response& res, int retry_after) {
    const long long id = std::stoll(req.matches[1]);
    const std::string from = req.get_param_value("after");
    // At most ten digits keeps stoll within range, and the digits-only test keeps out the signs
    // and leading blanks it would accept.
    if (from.empty() || from.size() > 10 || from.find_first_not_of("0123456789") != std::string::npos)
        return refuse(res, 400, "after needs a byte count");
    const long long n = std::stoll(from);
    long long length = 0;
    std::string outcome;
    bool found = false;
    if (store::recording_length(id, &length, &outcome, &found)) return refuse(res, 500, "the board failed");
    if (!found) return refuse(res, 404, "no such run");
    // Only a run still being played (no end line yet) can grow.
    if (length == n && outcome == "stopped") {
        slot s;
        if (!s.held) {
            res.set_header("Retry-After", std::to_string(retry_after));
            return refuse(res, 503, "too many watching");
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(WAIT_SECONDS);
        while (length == n && outcome == "stopped" && svr.is_running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_MS));
            if (store::recording_length(id, &length, &outcome, &found) || !found)
                return refuse(res, 500, "the board failed");
        }
    }
    // Set ahead of the branches below, so that 416 and 204 carry it too.
    res.set_header("X-Cota-Outcome", outcome);
    // Sorted out before the text is read, since substr throws for a start beyond the size. With
    // 150 bytes kept, 160 gives 416, 150 gives 204 and 100 gives the last 50.
    if (n > length) {
        res.set_header("X-Cota-Length", std::to_string(length));
        return refuse(res, 416, "after is past the end of the recording");
    }
    if (length == n) {
        res.set_header("X-Cota-Length", std::to_string(length));
        res.status = 204;
        return;
    }
    std::string text;
    if (store::recording_of(id, &text, &found) || !found) return refuse(res, 500, "the board failed");
    // The kept copy only ever grows: it may have since the length was read.
    res.set_header("X-Cota-Length", std::to_string(text.size()));
    res.set_content(text.substr(static_cast<size_t>(n)), "text/plain; charset=utf-8");
}

}  // namespace

void add(httplib::Server& svr, httplib::Server::Handler whole, int retry_after) {
    svr.Get(R"(/api/runs/(\d{1,18})\.rec)", [&svr, whole, retry_after](const httplib::Request& req,
                                                                      httplib::Response& res) {
        if (!req.has_param("after")) return whole(req, res);
        try {
            after(svr, req, res, retry_after);
        } catch (const std::exception& e) {
            std::cerr << "cota-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
            refuse(res, 500, "the board failed");
        }
    });
}

int waiting() { return waiters; }

}  // namespace watch
