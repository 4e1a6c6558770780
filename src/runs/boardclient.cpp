/*
 * Talks to a run board over HTTP and keeps two kinds of local file for it: the player's key and a
 * tab-separated list of starts and recordings. Requests are built by request_of() and go out
 * through boardpost; a JSON reply is parsed without exceptions and its fields are type-tested
 * before they are read. A run is sent either by send() in one call or by begin_send() and then
 * take_send() with the id it gave, and both ways end in verdict_of(). lines() and keep() are the
 * two halves of one file format and must change together.
 */
#include "runs/boardclient.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/boardpost.h"
#include "runs/datafolder.h"
#include "runs/recording.h"
#include "shell/filetext.h"
#include "shell/keptfile.h"

namespace boardclient {

namespace {

constexpr size_t KEY_BYTES = 32;
constexpr long long LINES_LIMIT = 1024 * 1024;
constexpr size_t LINES_KEPT = 200;
constexpr size_t WORDS_LIMIT = 200;  // of the board's reason for a refusal

// Two hex digits for each byte, so 64 characters. Upper-case digits are refused, as key() writes
// lower-case ones.
bool is_key(const std::string& k) {
    if (k.size() != 2 * KEY_BYTES) return false;
    for (char c : k)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

int whole_number(const std::string& text, long long* out) {
    // Eighteen digits is the most that fits whatever the digits are: 999999999999999999 is below
    // the long long maximum of about 9.2e18, so stoll below cannot throw. A sign or a space is
    // refused too.
    if (text.empty() || text.size() > 18) return 1;
    for (char c : text)
        if (c < '0' || c > '9') return 1;
    *out = std::stoll(text);
    return 0;
}

// Empty fields are kept, so the count is one more than the number of tabs: two tabs in a row give
// an empty string between them, and an empty line gives one empty field. lines() relies on this
// when it checks for exactly six.
std::vector<std::string> fields(const std::string& l) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t tab = l.find('\t', from);
        out.push_back(l.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return out;
        from = tab + 1;
    }
}

// Refusing control characters and spaces keeps a tab or a line break out of a field. Bytes above
// 127 pass, so UTF-8 text is accepted.
bool plain(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= ' ' || c == 127) return false;
    return true;
}

// The server's path prefix: a board may live under a folder of its host.
std::string base_path(const std::string& server) {
    size_t host = server.find("://");
    size_t slash = host == std::string::npos ? std::string::npos : server.find('/', host + 3);
    std::string path = slash == std::string::npos ? "" : server.substr(slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

std::string host_of(const std::string& server) {
    size_t host = server.find("://");
    size_t slash = host == std::string::npos ? std::string::npos : server.find('/', host + 3);
    return slash == std::string::npos ? server : server.substr(0, slash);
}

using reply = boardpost::reply;

// A POST to the board at `server` (its path prefix kept).
boardpost::request request_of(const std::string& server, const std::string& path, const boardpost::fields& headers,
                              const std::string& body, const char* type) {
    // The deadline and the size limit set here hold for every request unless the caller changes
    // them afterwards, as fetch_run() does with the limit.
    boardpost::request r;
    r.host = host_of(server);
    r.path = base_path(server) + path;
    r.headers = headers;
    r.body = body;
    r.type = type;
    r.deadline_ms = DEADLINE_MS;
    r.limit = ANSWER_LIMIT;
    return r;
}

std::string error_of(const reply& res) {
    // The last argument turns exceptions off: a body that is not JSON becomes a discarded value,
    // which fails is_object() and leaves the plain status message.
    nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    // The board's words go to the console and the screen: printable, and short.
    if (j.is_object() && j.contains("error") && j["error"].is_string())
        return filetext::printable(j["error"].get<std::string>().substr(0, WORDS_LIMIT));
    return "the board answered " + std::to_string(res.status);
}

// Why a request had no answer to read.
std::string unanswered(const reply& res) {
    switch (res.failure) {
    case boardpost::TIMED_OUT:
        return "timed out: no whole answer within " + std::to_string(DEADLINE_MS / 1000) + " s";
    case boardpost::TOO_LARGE:
        return "the answer is larger than " + std::to_string(ANSWER_LIMIT / 1024) + " kB";
    case boardpost::GAVE_UP:
        return "given up: the game is ending";
    default:
        return res.error == "Connection" ? "cannot connect" : "cannot reach the board (" + res.error + ")";
    }
}

// Sorts a reply into three results: SENT for a 200, TURNED_DOWN for a refusal that sending again
// would not change, TRY_LATER for the rest, a request without an answer included. `out` is reset
// first, so no value of an earlier verdict remains.
int verdict_of(const reply& res, verdict* out, std::string* why) {
    *out = verdict();
    if (res.failure != boardpost::ANSWERED) {
        *why = unanswered(res);
        return TRY_LATER;
    }
    if (res.status == 200) {
        nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
        // A field that is absent or not an integer counts as 0, so a 200 with an unreadable body
        // is still SENT, with no outcome and zero figures.
        auto number = [&](const char* k) {
            return j.is_object() && j.contains(k) && j[k].is_number_integer() ? j[k].get<int>() : 0;
        };
        if (j.is_object() && j.contains("outcome") && j["outcome"].is_string())
            out->outcome = j["outcome"].get<std::string>();
        out->floor = number("floor");
        out->level = number("level");
        out->moves = number("moves");
        out->rank = number("rank");
        return SENT;
    }
    // 408 (request timeout) and 429 (too many requests) are 4xx codes that pass with time, so they
    // are left to the TRY_LATER part below.
    if (res.status >= 400 && res.status < 500 && res.status != 408 && res.status != 429) {
        *why = res.status == 413 ? "the recording is too large for the board" : error_of(res);
        nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
        // The length is read from a 409 only; after other refusals it stays as verdict() made it.
        if (res.status == 409 && j.is_object() && j.contains("length") && j["length"].is_number_integer())
            out->length = j["length"].get<long long>();
        return TURNED_DOWN;
    }
    // What gets here is 408, 429, the 5xx codes and any other status that is neither 200 nor 4xx,
    // such as a redirect.
    out->wait = res.retry_after;
    if (res.status == 429)
        *why = "the board asks to wait (too many requests)";
    else if (res.status >= 500)
        *why = "the board is busy (" + std::to_string(res.status) + ")";
    else
        *why = "the board answered " + std::to_string(res.status);
    return TRY_LATER;
}

// Shared by send(), begin_send() and ask_floor(), so all three name the player and the start by
// the same headers, with the recording as the body.
boardpost::request run_request(const std::string& server, const std::string& handle, const std::string& key,
                               long long start_id, const std::string& bytes) {
    return request_of(server, "/api/runs",
                      {{"X-Cota-Handle", handle}, {"X-Cota-Key", key}, {"X-Cota-Start", std::to_string(start_id)}},
                      bytes, "text/plain");
}

}  // namespace

// Gives the key stored in the data folder, or makes and stores one when there is no file yet.
// `key` is filled only on success; on each failure it stays empty and `why` tells the reason.
int key(const std::string& data_dir, std::string* key, std::string* why) {
    key->clear();
    if (data_dir.empty()) {
        *why = "no data folder";
        return 1;
    }
    std::string path = data_dir + "/board.key";
    int fd = -1;
    std::string reason;
    int got = keptfile::open_read(path, 1024, &fd, &reason);
    if (got == 0) {
        // Room for 64 digits, a newline and the closing zero, of which at most 65 bytes are read.
        // If the 65th byte is not a newline the text is too long and is_key() refuses it.
        char buf[2 * KEY_BYTES + 2] = {};
        ssize_t n = ::read(fd, buf, sizeof buf - 1);
        struct stat st;
        bool open_to_others = fstat(fd, &st) == 0 && (st.st_mode & 077) != 0;
        ::close(fd);
        std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!is_key(text)) {
            *why = keptfile::shown_path(path) + ": not a key (64 hex digits)";
            return 1;
        }
        // The mode is narrowed to the owner only after the content has proved to be a key, so some
        // other file found at this path keeps its permissions.
        if (open_to_others) chmod(path.c_str(), 0600);
        *key = text;
        return 0;
    }
    // Only a missing file leads on to a new key. Any other failure stops here, so a key that
    // exists but cannot be opened is not taken for an absent one.
    if (got != ENOENT) {
        *why = keptfile::shown_path(path) + ": " + reason;
        return 1;
    }
    unsigned char bytes[KEY_BYTES];
    // The system's (the browser's) strong random bytes.
    if (getentropy(bytes, sizeof bytes) != 0) {
        *why = std::string("no random bytes: ") + std::strerror(errno);
        return 1;
    }
    std::string text;
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += hex;
    }
    if (datafolder::make(data_dir) != 0) {
        *why = keptfile::shown_path(data_dir) + ": " + std::strerror(errno);
        return 1;
    }
    // O_EXCL makes the open fail if the file has appeared since the read above, so a key stored
    // meanwhile by another process is not overwritten.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string written = text + "\n";
    if (fd < 0 || ::write(fd, written.data(), written.size()) != static_cast<ssize_t>(written.size()) ||
        fsync(fd) != 0) {
        *why = keptfile::shown_path(path) + ": " + std::strerror(errno);
        // A partly written key would be refused by is_key() on every later call, so it is removed.
        // When the open itself failed, whatever is at the path is not this call's file and stays.
        if (fd >= 0) {
            ::close(fd);
            unlink(path.c_str());
        }
        return 1;
    }
    ::close(fd);
    *key = text;
    return 0;
}

int ask_start(const std::string& server, const std::string& handle, const std::string& key, start* out,
              std::string* why) {
    *out = start();
    nlohmann::json body = {{"handle", handle}, {"key", key}};
    reply res = boardpost::post(request_of(server, "/api/starts", {}, body.dump(), "application/json"));
    if (res.failure != boardpost::ANSWERED) {
        *why = unanswered(res);
        return 1;
    }
    // A 409 goes on as well: its body has to pass the same checks as that of a 200 or 201.
    if (res.status != 200 && res.status != 201 && res.status != 409) {
        *why = res.status == 403 ? "the board holds another key for the handle '" + handle + "'" : error_of(res);
        return 1;
    }
    nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    // Each type is tested before its get<>(), which throws on a mismatch. The seed is also held to
    // 32 bits here, so the cast to unsigned below loses nothing.
    bool good = j.is_object() && j.contains("start") && j["start"].is_number_integer() && j.contains("date") &&
                j["date"].is_string() && j.contains("name") && j["name"].is_string() && j.contains("seed") &&
                j["seed"].is_number_unsigned() && j["seed"].get<unsigned long long>() <= 0xffffffffULL;
    if (good) {
        out->sealed = j.contains("sealed") && j["sealed"].is_boolean() && j["sealed"].get<bool>();
        out->id = j["start"].get<long long>();
        out->date = j["date"].get<std::string>();
        out->name = j["name"].get<std::string>();
        out->seed = static_cast<unsigned>(j["seed"].get<unsigned long long>());
    }
    // The values are checked as well as their types: a positive id, a good date, and a name of one
    // to eight lower-case letters or digits. A failure clears `out` again, so the caller never
    // sees a half-filled start.
    good = good && out->id > 0 && recording::good_date(out->date) && !out->name.empty() && out->name.size() <= 8;
    for (char ch : out->name) good = good && ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'));
    if (!good) {
        *out = start();
        *why = "the board's answer is not a start";
        return 1;
    }
    return 0;
}

int send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
         const std::string& bytes, verdict* out, std::string* why) {
    return verdict_of(boardpost::post(run_request(server, handle, key, start_id, bytes)), out, why);
}

int begin_send(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
               const std::string& bytes) {
    return boardpost::begin(run_request(server, handle, key, start_id, bytes));
}

// Returns -1 while boardpost has no reply to hand over for this id, leaving `out` and `why`
// untouched; otherwise gives the same results as send().
int take_send(int id, verdict* out, std::string* why) {
    reply res;
    if (!boardpost::take(id, &res)) return -1;
    return verdict_of(res, out, why);
}

std::string recording_bytes(const std::string& path) {
    int fd = -1;
    std::string why, out;
    // A file that cannot be opened gives the same empty string as an empty file, and the reason is
    // dropped.
    if (keptfile::open_read(path, recording::FILE_LIMIT, &fd, &why) != 0) return "";
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

int fetch_run(const std::string& server, long long start_id, std::string* text, std::string* why) {
    text->clear();
    why->clear();
    boardpost::request r = request_of(server, "/api/runs/" + std::to_string(start_id) + ".rec", {}, "", "text/plain");
    r.method = "GET";
    // The answer is a whole recording, so the recording's own size limit replaces the one
    // request_of() set for the board's short answers.
    r.limit = static_cast<size_t>(recording::FILE_LIMIT);
    reply res = boardpost::post(r);
    if (res.failure != boardpost::ANSWERED) {
        *why = unanswered(res);
        return 1;
    }
    // Returns with `why` still empty, which lets a caller tell a run the board does not have from
    // a request that failed.
    if (res.status == 404) return 1;
    if (res.status != 200) {
        *why = error_of(res);
        return 1;
    }
    *text = res.body;
    return 0;
}

int ask_floor(const std::string& server, const std::string& handle, const std::string& key, long long start_id,
              int floor, const std::string& bytes, unsigned* dungeon, unsigned* clock, std::string* why) {
    boardpost::request r = run_request(server, handle, key, start_id, bytes);
    // run_request() aimed at the runs path. The headers and the recording are kept, and only the
    // path is replaced and the floor number added.
    r.path = base_path(server) + "/api/floors";
    r.headers.push_back({"X-Cota-Floor", std::to_string(floor)});
    reply res = boardpost::post(r);
    if (res.failure != boardpost::ANSWERED) {
        *why = unanswered(res);
        return 1;
    }
    if (res.status != 200) {
        *why = error_of(res);
        return 1;
    }
    nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    auto seed = [&](const char* k) {
        return j.is_object() && j.contains(k) && j[k].is_number_unsigned() &&
               j[k].get<unsigned long long>() <= 0xffffffffULL;
    };
    // seed() has already proved that j is an object, so the later tests may look into it. An
    // answer for another floor than the one asked for is refused, and `dungeon` and `clock` are
    // written only after all tests pass.
    if (!seed("dungeon") || !seed("clock") || !j.contains("floor") || !j["floor"].is_number_integer() ||
        j["floor"].get<int>() != floor) {
        *why = "the board's answer is not a floor";
        return 1;
    }
    *dungeon = static_cast<unsigned>(j["dungeon"].get<unsigned long long>());
    *clock = static_cast<unsigned>(j["clock"].get<unsigned long long>());
    return 0;
}

line start_for(const std::vector<line>& all, const std::string& server, const std::string& date,
               const std::string& name) {
    // The first match in list order wins, and a default line stands for no match.
    for (const line& l : all)
        if (l.kind == "start" && l.server == server && l.date == date && l.name == name) return l;
    return line();
}

std::vector<line> lines(const std::string& path) {
    std::vector<line> out;
    int fd = -1;
    std::string why;
    // No list yet, an unreadable one and an empty path all give an empty list rather than an
    // error.
    if (path.empty() || keptfile::open_read(path, LINES_LIMIT, &fd, &why) != 0) return out;
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    std::string l;
    while (keptfile::next(*in, &l) == keptfile::LINE) {
        std::vector<std::string> f = fields(l);
        line e;
        // A line that does not fit is skipped and reading goes on. Such lines are not in the
        // result, so writing that result back with keep() drops them from the file.
        if (f.size() != 6 || !plain(f[1]) || !plain(f[2]) || whole_number(f[3], &e.id) != 0) continue;
        e.kind = f[0];
        e.server = f[1];
        e.handle = f[2];
        // The last two fields depend on the kind: date and name for "start", file and "-" for
        // "unsent", file and length for "sent" and "refused". A slash in the file field is
        // refused, so it stays a bare name without a folder.
        if (e.kind == "start" && recording::good_date(f[4]) && plain(f[5])) {
            e.date = f[4];
            e.name = f[5];
        } else if (e.kind == "unsent" && plain(f[4]) && f[4].find('/') == std::string::npos && f[5] == "-") {
            e.file = f[4];
        } else if ((e.kind == "sent" || e.kind == "refused") && plain(f[4]) &&
                   f[4].find('/') == std::string::npos && whole_number(f[5], &e.length) == 0) {
            e.file = f[4];
        } else {
            continue;
        }
        out.push_back(e);
    }
    ::close(fd);
    return out;
}

int keep(const std::string& path, const std::vector<line>& all, std::string* why) {
    std::string text;
    // The newest lines: an old start is no use once its day is gone.
    size_t from = all.size() > LINES_KEPT ? all.size() - LINES_KEPT : 0;
    // With 250 lines `from` is 50, and the last 200 are written in their old order.
    for (size_t i = from; i < all.size(); i++) {
        const line& e = all[i];
        // Six fields in the order lines() reads them. Nothing is checked here: a field holding a
        // tab or a space would be written, and then skipped at the next reading.
        text += e.kind + "\t" + e.server + "\t" + e.handle + "\t" + std::to_string(e.id) + "\t" +
                (e.kind == "start"    ? e.date + "\t" + e.name
                 : e.kind == "unsent" ? e.file + "\t-"
                                      : e.file + "\t" + std::to_string(e.length)) +
                "\n";
    }
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && datafolder::make(path.substr(0, slash)) != 0) {
        *why = std::strerror(errno);
        return 1;
    }
    // The list is written in full to a second file, flushed with fsync and then renamed over the
    // old one, so a failure on the way leaves the old list whole.
    std::string next = path + ".new";
    int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // The close below may change errno, so the write's error is saved first. If the rename is what
    // fails, its own errno is still current and is used instead.
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok || rename(next.c_str(), path.c_str()) != 0) {
        *why = std::strerror(ok ? errno : err);
        unlink(next.c_str());
        return 1;
    }
    return 0;
}

}  // namespace boardclient
