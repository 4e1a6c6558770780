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
ratelimit::bucket_set* wrong_keys = nullptr;  // requests with a handle's wrong key, by address
bool site = false;
bool behind_proxy = false;
int retry_after = 5;
int handles_per_address = 0;
long clock_offset = 0;

// Headers a request may bring; a line of them is at most 8 kB (the HTTP
// library's own limit), and so is the address.
constexpr size_t HEADERS_MAX = 48;
// A start's uploads are taken until an hour after its day closes.
constexpr time_t LATE_SECONDS = 3600;
constexpr size_t START_BODY_MAX = 4096;
// Threads serving connections: each slow client holds one until its timeout.
constexpr size_t THREADS = 64;
// The game sends its run every few moves as it is played: more moves than
// these in one upload were played away from the board.
constexpr int OFFLINE_MOVES = 64;
// A run repeating another's first moves (all of them when it has fewer) is a copy.
constexpr int COPY_CHECKS = 50;

// The server's one clock.
time_t now() { return time(nullptr) + clock_offset; }

// dump() throws on a string that is not valid UTF-8; inside a handler that ends in guarded(),
// which answers 500 instead.
void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Returns nothing, so a handler can write "return refuse(...)" and leave with its answer in one
// statement.
void refuse(httplib::Response& res, int status, const std::string& why) { reply(res, status, {{"error", why}}); }

void too_many(httplib::Response& res, int wait, const std::string& why = "too many requests") {
    res.set_header("Retry-After", std::to_string(wait));
    refuse(res, 429, why);
}

// A failure of the server's, not of the request: the client sends it again.
void unavailable(httplib::Response& res, const std::string& why) {
    res.set_header("Retry-After", std::to_string(retry_after));
    refuse(res, 503, why);
}
void db_failed(httplib::Response& res) { unavailable(res, "the board's database failed"); }

std::string today() { return boardday::date_of(now()); }

// With `most` at 18 the largest value is 999999999999999999, which fits a long long, so std::stoll
// on a string that passed cannot throw.
bool digits(const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

json start_body(const store::start& s) {
    return {{"start", s.id}, {"date", s.date}, {"name", s.name}, {"seed", s.seed}, {"sealed", s.sealed}};
}

// What the worker checks an upload of start `s` against: for a sealed start
// the floors it holds (its floor lines name them) and the one it asks for.
verify::expect expect_of(const store::start& s, const std::string& text, int asked) {
    verify::expect want;
    want.date = s.date;
    want.name = s.name;
    want.seed = s.seed;
    want.sealed = s.sealed;
    if (!s.sealed) return want;
    int deepest = asked - 1;
    for (size_t at = text.find("\nf "); at != std::string::npos; at = text.find("\nf ", at + 1))
        deepest = std::max(deepest, std::atoi(text.c_str() + at + 3));
    for (int floor = 2; floor <= std::min(deepest, boardday::FLOORS_MAX); floor++) {
        boardday::floor_seeds f = boardday::floor_of(secret, s.date, floor);
        want.floors.push_back({f.dungeon, f.clock});
    }
    return want;
}

// The address a request's rate is counted by: behind a proxy, the last one
// it added to X-Forwarded-For (the earlier ones are the client's to say).
std::string address_of(const httplib::Request& req) {
    if (!behind_proxy) return req.remote_addr;
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    // Spaces around the entry are cut: "a, b" gives "b". A missing or blank entry falls back to
    // the connection's own address.
    size_t from = last.find_first_not_of(' '), to = last.find_last_not_of(' ');
    return from == std::string::npos ? req.remote_addr : last.substr(from, to - from + 1);
}

// SHA-256 of the recording's key lines up to its COPY_CHECKS-th check line
// (all of them when it has fewer and has ended), and of all of them. A
// short run still being played has no head: two players' first few moves
// are often the same.
void key_hashes(const std::string& text, std::string* head, std::string* all) {
    std::string keys, first;
    int checks = 0;
    bool ended = false;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t cut = end > at && text[end - 1] == '\r' ? end - 1 : end;
        if (text.compare(at, 2, "k ") == 0) keys.append(text, at, cut - at).push_back('\n');
        if (text.compare(at, 2, "c ") == 0 && ++checks == COPY_CHECKS) first = keys;
        if (text.compare(at, 4, "end ") == 0) ended = true;
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    *head = checks >= COPY_CHECKS ? boardday::sha256_hex(first) : ended ? boardday::sha256_hex(keys) : "";
    *all = boardday::sha256_hex(keys);
}

void get_daily(const httplib::Request&, httplib::Response& res) {
    // The clock is read once, so the date and its opening and closing times agree even when
    // midnight falls during the request.
    std::string d = today();
    reply(res, 200, {{"date", d}, {"opens", boardday::opens(d)}, {"closes", boardday::closes(d)}});
}

// A request with a handle's wrong key: counted by its address, never
// against the handle, so that nobody locks a player out by guessing.
void wrong_key(const httplib::Request& req, httplib::Response& res, const std::string& why) {
    if (int wait = ratelimit::take(wrong_keys, address_of(req))) return too_many(res, wait);
    refuse(res, 403, why);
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
    std::string hash = boardday::sha256_hex(key), held;
    time_t t = now();
    std::string date = boardday::date_of(t);
    if (store::held_key(handle, &held)) return db_failed(res);
    if (held.empty()) {
        std::string address = address_of(req);
        int made = 0;
        if (handles_per_address > 0) {
            if (store::handles_made(address, boardday::opens(date), &made)) return db_failed(res);
            struct tm day = {};
            strptime(date.c_str(), "%Y-%m-%d", &day);
            if (made >= handles_per_address)
                return too_many(res, static_cast<int>(timegm(&day) + 86400 - t),
                                "this address has made " + std::to_string(made) + " new handles today, the most it may");
        }
        if (store::claim(handle, hash, boardday::stamp(t), address, &held)) return db_failed(res);
    }
    if (!boardday::same(held, hash)) return wrong_key(req, res, "the handle is another player's");
    if (int wait = ratelimit::take(per_handle, handle)) return too_many(res, wait);
    store::start want, got;
    want.handle = handle;
    want.date = date;
    boardday::day d = boardday::of(secret, want.date);
    want.name = d.name;
    want.seed = d.seed;
    want.sealed = true;
    bool fresh = false;
    if (store::make_start(want, boardday::stamp(t), &got, &fresh)) return db_failed(res);
    reply(res, fresh ? 200 : 409, start_body(got));
}

json run_body(const store::run& r, json rank) {
    return {{"outcome", r.outcome}, {"floor", r.floor},     {"level", r.level},
            {"moves", r.moves},     {"rank", rank},         {"offline", r.offline},
            {"new", r.fresh},       {"playing", r.outcome == "stopped"}};
}

// A run's place on its day's board: null for a handle made that day.
int rank_of(const store::run& r, const std::string& date, json* rank) {
    int at = 0;
    if (store::place(date, boardday::opens(date), r.id, &at)) return 1;
    *rank = at > 0 && !r.fresh ? json(at) : json(nullptr);
    return 0;
}

// An upload of a start's run, and with `asked` a sealed start's floor asked
// for with it (0 none): checked, verified and kept as the run, or refused.
void upload(const httplib::Request& req, httplib::Response& res, int asked) {
    if (static_cast<long long>(req.body.size()) > recording::FILE_LIMIT) return refuse(res, 413, "too large");
    std::string handle = req.get_header_value("X-Cota-Handle"), key = req.get_header_value("X-Cota-Key");
    std::string start_id = req.get_header_value("X-Cota-Start");
    if (!good_handle(handle)) return refuse(res, 400, "a handle is 1 to 16 of a-z 0-9 _ -");
    if (!good_key(key)) return refuse(res, 400, "a key is 64 lower-case hex digits");
    if (!digits(start_id, 18)) return refuse(res, 400, "X-Cota-Start needs the start's number");
    std::string held;
    if (store::held_key(handle, &held)) return db_failed(res);
    if (!boardday::same(held, boardday::sha256_hex(key))) return wrong_key(req, res, "the key is not the handle's");
    if (int wait = ratelimit::take(per_handle, handle)) return too_many(res, wait);
    store::start s;
    bool found = false;
    if (store::find_start(std::stoll(start_id), &s, &found)) return db_failed(res);
    if (!found || s.handle != handle) return refuse(res, 422, "another start");
    struct tm day = {};
    strptime(s.date.c_str(), "%Y-%m-%d", &day);
    if (now() >= timegm(&day) + 86400 + LATE_SECONDS) return refuse(res, 422, "the day is over");

    // The server's copy is the run: an upload goes on from it or is the same.
    std::string opened = boardday::opens(s.date), kept_text;
    store::run before;
    bool any = false;
    json rank;
    if (store::kept(s.id, opened, &before, &kept_text, &any)) return db_failed(res);
    // The floor a run asks for is found by a replay, even of a run sent before.
    if (any && req.body == kept_text && !asked) {
        if (rank_of(before, s.date, &rank)) return db_failed(res);
        return reply(res, 200, run_body(before, rank));
    }
    auto not_extending = [&res](size_t length) {
        reply(res, 409, {{"error", "does not extend the run sent before"}, {"length", length}});
    };
    if (any && (req.body.size() < kept_text.size() || req.body.compare(0, kept_text.size(), kept_text) != 0))
        return not_extending(kept_text.size());
    if (asked && (!s.sealed || asked < 2 || asked > boardday::FLOORS_MAX))
        return refuse(res, 422, "no such floor of the day");

    store::run r;
    key_hashes(req.body, &r.keys_head, &r.keys_all);
    long long copy = 0;
    if (!r.keys_head.empty() && store::copied(s.date, s.id, r.keys_head, &copy)) return db_failed(res);
    if (copy) return refuse(res, 422, "copies run " + std::to_string(copy));

    workers::answer a = workers::check(req.body, expect_of(s, req.body, asked));
    if (a.is == workers::BUSY) return unavailable(res, "every worker is busy");
    if (a.is == workers::FAILED) return unavailable(res, "the replay failed: " + a.why);
    if (a.is == workers::REFUSED) return refuse(res, 422, a.run.error);
    if (asked && a.run.wants != asked)
        return reply(res, 409, {{"error", "the run has not taken the ladder to floor " + std::to_string(asked)}});
    r.id = s.id;
    r.outcome = a.run.outcome;
    r.floor = a.run.floor;
    r.level = a.run.level;
    r.moves = a.run.moves;
    r.offline = before.offline || a.run.moves - (any ? before.moves : 0) > OFFLINE_MOVES;
    r.when = boardday::stamp(now());
    int put = 0;
    store::run now_kept;
    if (store::put_run(s.id, s.date, r, req.body, &put) || store::kept(s.id, opened, &now_kept, &kept_text, &any) ||
        !any)
        return db_failed(res);
    // Another upload of the start, kept meanwhile, is not this one's beginning.
    if (put < 0) return not_extending(kept_text.size());
    if (rank_of(now_kept, s.date, &rank)) return db_failed(res);
    json body = run_body(now_kept, rank);
    if (asked) {
        boardday::floor_seeds f = boardday::floor_of(secret, s.date, asked);
        body["floor"] = asked;
        body["dungeon"] = f.dungeon;
        body["clock"] = f.clock;
    }
    reply(res, 200, body);
}

void post_run(const httplib::Request& req, httplib::Response& res) { upload(req, res, 0); }

// A sealed day's next floor, for the run sent with the request once its
// replay shows that its last keys took the ladder to it.
void post_floor(const httplib::Request& req, httplib::Response& res) {
    std::string floor = req.get_header_value("X-Cota-Floor");
    if (!digits(floor, 3)) return refuse(res, 400, "X-Cota-Floor needs the floor's number");
    upload(req, res, std::atoi(floor.c_str()));
}

void get_board(const httplib::Request& req, httplib::Response& res) {
    std::string date = req.has_param("date") ? req.get_param_value("date") : today();
    if (!boardday::good_date(date)) return refuse(res, 400, "date needs YYYY-MM-DD");
    std::vector<store::run> runs;
    if (store::board(date, boardday::opens(date), &runs)) return db_failed(res);
    json list = json::array();
    for (size_t i = 0; i < runs.size(); i++) {
        const store::run& r = runs[i];
        json entry = run_body(r, r.fresh ? json(nullptr) : json(i + 1));
        entry["handle"] = r.handle;
        entry["when"] = r.when;
        entry["id"] = r.id;
        list.push_back(entry);
    }
    reply(res, 200, {{"date", date}, {"runs", list}});
}

void get_recording(const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[1];
    if (!digits(id, 18)) return refuse(res, 404, "no such run");
    std::string text;
    bool found = false;
    if (store::recording_of(std::stoll(id), &text, &found)) return db_failed(res);
    if (!found) return refuse(res, 404, "no such run");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(text, "text/plain; charset=utf-8");
}

void get_page(const httplib::Request&, httplib::Response& res) {
    std::string d = today(), y = boardday::day_before(d);
    std::vector<store::run> a, b;
    if (store::board(d, boardday::opens(d), &a) || store::board(y, boardday::opens(y), &b)) return db_failed(res);
    res.set_content(page::board(d, a, y, b, site), "text/html; charset=utf-8");
}

// Every handler answers; nothing a request holds ends the server.
httplib::Server::Handler guarded(void (*handler)(const httplib::Request&, httplib::Response&)) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
        try {
            handler(req, res);
        } catch (const std::exception& e) {
            std::cerr << "cota-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
            unavailable(res, "the board failed");
        }
    };
}

std::string data_folder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    // A relative XDG_DATA_HOME is ignored in favour of HOME; with neither usable the result is "",
    // which run() reports.
    std::string base = xdg && *xdg == '/' ? xdg : home && *home ? std::string(home) + "/.local/share" : "";
    if (base.empty()) return "";
    std::string path;
    // Makes each parent in turn, as mkdir makes one level only: for /home/u/.local/share it tries
    // /home, /home/u, /home/u/.local, then the whole path, when find gives npos and the loop ends.
    // Failures here are ignored, since most levels exist already; the mkdir of the last folder
    // shows whether the path works.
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
    // readlink adds no terminating zero, so the string is built from the length it returns.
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

// Upper-case digits are refused because the key is hashed as the text it is: the same number in
// another case would not match the hash on record.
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
    wrong_keys = ratelimit::make(s.handle_rate);
    handles_per_address = s.handles_per_address;
    clock_offset = s.clock_offset;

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
    svr.Post("/api/floors", guarded(post_floor));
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
    ratelimit::drop(wrong_keys);
    return 0;
}

}  // namespace board
