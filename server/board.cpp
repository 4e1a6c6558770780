#include "board.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "boardday.h"
#include "page.h"
#include "ratelimit.h"
#include "runs/recording.h"
#include "store.h"
#include "watch.h"
#include "workers.h"

using json = nlohmann::json;

namespace board {

namespace {

std::string secret;
ratelimit::bucket_set* per_address = nullptr;
ratelimit::bucket_set* per_handle = nullptr;
bool site = false;
bool behind_proxy = false;
int retry_after = 5;

// Headers a request may bring; a line of them is at most 8 kB (the HTTP
// library's own limit), and so is the address.
constexpr size_t HEADERS_MAX = 48;
// A start's uploads are taken until an hour after its day closes.
constexpr time_t LATE_SECONDS = 3600;
constexpr size_t START_BODY_MAX = 4096;
// Threads serving connections: each slow client holds one until its timeout.
constexpr size_t THREADS = 64;

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { reply(res, status, {{"error", why}}); }

void too_many(httplib::Response& res, int wait) {
    res.set_header("Retry-After", std::to_string(wait));
    refuse(res, 429, "too many requests");
}

std::string today() { return boardday::date_of(time(nullptr)); }

bool digits(const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

json start_body(const store::start& s) {
    return {{"start", s.id}, {"date", s.date}, {"name", s.name}, {"seed", s.seed}};
}

void get_daily(const httplib::Request&, httplib::Response& res) {
    std::string d = today();
    reply(res, 200, {{"date", d}, {"opens", boardday::opens(d)}, {"closes", boardday::closes(d)}});
}

void post_start(const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > START_BODY_MAX) return refuse(res, 413, "too large");
    json in = json::parse(req.body, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return refuse(res, 400, "not a JSON object");
    auto text = [&](const char* field) {
        auto it = in.find(field);
        return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string handle = text("handle"), key = text("key");
    if (!good_handle(handle)) return refuse(res, 400, "a handle is 1 to 16 of a-z 0-9 _ -");
    if (!good_key(key)) return refuse(res, 400, "a key is 64 lower-case hex digits");
    if (int wait = ratelimit::take(per_handle, handle)) return too_many(res, wait);
    std::string hash = boardday::sha256_hex(key), held;
    time_t now = time(nullptr);
    if (store::claim(handle, hash, boardday::stamp(now), &held)) return refuse(res, 500, "the board failed");
    if (!boardday::same(held, hash)) return refuse(res, 403, "the handle is another player's");
    store::start want, got;
    want.handle = handle;
    want.date = boardday::date_of(now);
    boardday::day d = boardday::of(secret, want.date);
    want.name = d.name;
    want.seed = d.seed;
    bool fresh = false;
    if (store::make_start(want, boardday::stamp(now), &got, &fresh)) return refuse(res, 500, "the board failed");
    reply(res, fresh ? 200 : 409, start_body(got));
}

void post_run(const httplib::Request& req, httplib::Response& res) {
    if (static_cast<long long>(req.body.size()) > recording::FILE_LIMIT) return refuse(res, 413, "too large");
    std::string handle = req.get_header_value("X-Cota-Handle"), key = req.get_header_value("X-Cota-Key");
    std::string start_id = req.get_header_value("X-Cota-Start");
    if (!good_handle(handle)) return refuse(res, 400, "a handle is 1 to 16 of a-z 0-9 _ -");
    if (!good_key(key)) return refuse(res, 400, "a key is 64 lower-case hex digits");
    if (!digits(start_id, 18)) return refuse(res, 400, "X-Cota-Start needs the start's number");
    if (int wait = ratelimit::take(per_handle, handle)) return too_many(res, wait);
    std::string held;
    if (store::held_key(handle, &held)) return refuse(res, 500, "the board failed");
    if (!boardday::same(held, boardday::sha256_hex(key))) return refuse(res, 403, "the key is not the handle's");
    store::start s;
    bool found = false;
    if (store::find_start(std::stoll(start_id), &s, &found)) return refuse(res, 500, "the board failed");
    if (!found || s.handle != handle) return refuse(res, 422, "another start");
    struct tm day = {};
    strptime(s.date.c_str(), "%Y-%m-%d", &day);
    if (time(nullptr) >= timegm(&day) + 86400 + LATE_SECONDS) return refuse(res, 422, "the day is over");

    workers::answer a = workers::check(req.body, {s.date, s.name, s.seed});
    if (a.is == workers::BUSY) {
        res.set_header("Retry-After", std::to_string(retry_after));
        return refuse(res, 503, "every worker is busy");
    }
    if (a.is == workers::FAILED) return refuse(res, 422, "the replay failed");
    if (a.is == workers::REFUSED) return refuse(res, 422, a.run.error);
    store::run r;
    r.outcome = a.run.outcome;
    r.floor = a.run.floor;
    r.level = a.run.level;
    r.moves = a.run.moves;
    r.when = boardday::stamp(time(nullptr));
    int put = 0;
    if (store::put_run(s.id, s.date, r, req.body, &put)) return refuse(res, 500, "the board failed");
    if (put < 0) return refuse(res, 422, "does not extend the run sent before");
    std::vector<store::run> ranked;
    if (store::board(s.date, &ranked)) return refuse(res, 500, "the board failed");
    json rank = nullptr;
    for (size_t i = 0; i < ranked.size(); i++)
        if (ranked[i].id == s.id) rank = i + 1;
    reply(res, 200, {{"outcome", r.outcome}, {"floor", r.floor}, {"level", r.level}, {"moves", r.moves}, {"rank", rank}});
}

void get_board(const httplib::Request& req, httplib::Response& res) {
    std::string date = req.has_param("date") ? req.get_param_value("date") : today();
    if (!boardday::good_date(date)) return refuse(res, 400, "date needs YYYY-MM-DD");
    std::vector<store::run> runs;
    if (store::board(date, &runs)) return refuse(res, 500, "the board failed");
    json list = json::array();
    for (const store::run& r : runs)
        list.push_back({{"handle", r.handle}, {"outcome", r.outcome}, {"floor", r.floor}, {"level", r.level},
                        {"moves", r.moves}, {"when", r.when}, {"id", r.id}});
    reply(res, 200, {{"date", date}, {"runs", list}});
}

void get_recording(const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[1];
    if (!digits(id, 18)) return refuse(res, 404, "no such run");
    std::string text;
    bool found = false;
    if (store::recording_of(std::stoll(id), &text, &found)) return refuse(res, 500, "the board failed");
    if (!found) return refuse(res, 404, "no such run");
    res.set_content(text, "text/plain; charset=utf-8");
}

void get_page(const httplib::Request&, httplib::Response& res) {
    std::string d = today(), y = boardday::day_before(d);
    std::vector<store::run> a, b;
    if (store::board(d, &a) || store::board(y, &b)) return refuse(res, 500, "the board failed");
    res.set_content(page::board(d, a, y, b, site), "text/html; charset=utf-8");
}

// The address a request's rate is counted by: behind a proxy, the last one
// it added to X-Forwarded-For (the earlier ones are the client's to say).
std::string address_of(const httplib::Request& req) {
    if (!behind_proxy) return req.remote_addr;
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    size_t from = last.find_first_not_of(' '), to = last.find_last_not_of(' ');
    return from == std::string::npos ? req.remote_addr : last.substr(from, to - from + 1);
}

// Every handler answers; nothing a request holds ends the server.
httplib::Server::Handler guarded(void (*handler)(const httplib::Request&, httplib::Response&)) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
        try {
            handler(req, res);
        } catch (const std::exception& e) {
            std::cerr << "cota-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
            refuse(res, 500, "the board failed");
        }
    };
}

std::string data_folder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    std::string base = xdg && *xdg == '/' ? xdg : home && *home ? std::string(home) + "/.local/share" : "";
    if (base.empty()) return "";
    std::string path;
    for (size_t at = 1; at != std::string::npos;) {
        at = base.find('/', at + 1);
        path = base.substr(0, at);
        mkdir(path.c_str(), 0700);
    }
    std::string dir = base + "/cota-server";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return dir;
}

std::string own_folder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

}  // namespace

bool good_handle(const std::string& handle) {
    if (handle.empty() || handle.size() > 16) return false;
    for (char c : handle)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

bool good_key(const std::string& key) {
    if (key.size() != 64) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'f') || (c >= '0' && c <= '9'))) return false;
    return true;
}

int run(const serveropts::settings& s) {
    std::string dir;
    if (s.db.empty() || s.secret_file.empty()) {
        dir = data_folder();
        if (dir.empty()) {
            std::cerr << "cota-server: no data folder ($XDG_DATA_HOME or $HOME): give --db and --secret-file"
                      << std::endl;
            return 1;
        }
    }
    if (boardday::load_secret(s.secret_file.empty() ? dir + "/secret" : s.secret_file, s.secret_file.empty(),
                           &secret))
        return 1;
    if (store::open(s.db.empty() ? "sqlite:" + dir + "/board.db" : s.db)) return 1;

    workers::limits lim;
    lim.workers = s.workers > 0 ? s.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    lim.queue = s.queue >= 0 ? s.queue : 4 * lim.workers;
    lim.cpu_seconds = s.verify_seconds;
    lim.wall_seconds = s.verify_seconds;
#ifdef COTA_SANITIZED
    lim.memory_mb = 0;  // the sanitizers reserve far more address space than they use
#else
    lim.memory_mb = s.verify_memory;
#endif
    workers::configure(own_folder() + "/cota-verify", lim);
    per_address = ratelimit::make(s.rate);
    behind_proxy = s.behind_proxy;
    per_handle = ratelimit::make(s.handle_rate);

    // The signals are taken by one thread; the workers get them back.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server svr;
    svr.new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
    svr.set_payload_max_length(static_cast<size_t>(recording::FILE_LIMIT));
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.set_keep_alive_timeout(5);
    svr.set_keep_alive_max_count(100);
    svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.headers.size() > HEADERS_MAX) {
            refuse(res, 431, "too many headers");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.path.compare(0, 5, "/api/") == 0 || req.path == "/") {
            if (int wait = ratelimit::take(per_address, address_of(req))) {
                too_many(res, wait);
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* why = res.status == 404 ? "not found" : res.status == 413 ? "too large" : "refused";
        refuse(res, res.status, why);
    });
    svr.Get("/api/daily", guarded(get_daily));
    svr.Post("/api/starts", guarded(post_start));
    svr.Post("/api/runs", guarded(post_run));
    svr.Get("/api/board", guarded(get_board));
    watch::add(svr, guarded(get_recording), retry_after);
    svr.Get("/", guarded(get_page));
    if (!s.site.empty()) {
        site = true;
        if (!svr.set_mount_point("/play", s.site)) {
            std::cerr << "cota-server: --site " << s.site << ": not a folder" << std::endl;
            store::close();
            return 1;
        }
    }
    // The library listens with a backlog of 5, too few for a burst of
    // players: the socket is taken as it is made and listens again deeper.
    int listening = -1;
    svr.set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    int port = s.port;
    if (port == 0)
        port = svr.bind_to_any_port(s.host);
    else if (!svr.bind_to_port(s.host, port))
        port = -1;
    if (port <= 0) {
        std::cerr << "cota-server: cannot listen on " << s.host << ":" << s.port << ": " << std::strerror(errno)
                  << std::endl;
        store::close();
        return 1;
    }
    if (listening >= 0) listen(listening, SOMAXCONN);
    std::thread stopper([&svr, stop] {
        int sig = 0;
        sigwait(&stop, &sig);
        svr.stop();
    });
    std::cout << "cota-server: listening on http://" << s.host << ":" << port << "/" << std::endl;
    svr.listen_after_bind();
    // Stopped by a signal, or the listening failed: the waiting thread goes too.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    store::close();
    ratelimit::drop(per_address);
    ratelimit::drop(per_handle);
    return 0;
}

}  // namespace board
