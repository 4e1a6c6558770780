// The board server's API end to end: cota-server started as its own process
// on a loopback port, on SQLite, or on a private PostgreSQL cluster when
// COTA_TEST_DB=postgresql, uploads made by the scripted player.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "harness.h"

using json = nlohmann::json;

namespace {

bool on_postgresql() {
    const char* db = getenv("COTA_TEST_DB");
    return db && std::string(db) == "postgresql";
}

harness::cluster pg;
harness::server board;
std::string today, name;
unsigned seed = 0;
std::string day_run;  // the scripted player's run of today's start

// The --db words of a new server: PostgreSQL's shared cluster, or none.
std::vector<std::string> db_words() {
    if (on_postgresql()) return {"--db", pg.address};
    return {};
}

// The words of a server of the same board: the same secret, the same database.
std::vector<std::string> with_db(std::vector<std::string> words) {
    std::vector<std::string> db = db_words();
    if (!board.home.empty()) db.insert(db.end(), {"--secret-file", board.home + "/cota-server/secret"});
    words.insert(words.end(), db.begin(), db.end());
    return words;
}

int serial = 0;
std::string fresh_handle() { return "p" + std::to_string(getpid() % 100000) + "-" + std::to_string(serial++); }

struct player {
    std::string handle = fresh_handle(), key = harness::new_key();
    long long start = 0;
};

json body_of(const harness::reply& r) { return json::parse(r.body, nullptr, false); }

harness::reply ask_start(int port, const std::string& handle, const std::string& key) {
    return harness::post(port, "/api/starts", json{{"handle", handle}, {"key", key}}.dump());
}

player started(int port = 0) {
    player p;
    harness::reply r = ask_start(port ? port : board.port, p.handle, p.key);
    EXPECT_EQ(r.status, 200) << r.body;
    p.start = body_of(r).value("start", 0LL);
    return p;
}

// The lines of a recording, and back.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}
std::string text_of(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

class Board : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (on_postgresql()) {
            ASSERT_TRUE(harness::start_cluster(&pg));
        }
        ASSERT_TRUE(harness::start(&board, with_db({"--workers", "2", "--rate", "0", "--handle-rate", "0"})));
        harness::reply r = harness::post(board.port, "/api/starts",
                                         json{{"handle", "first"}, {"key", harness::new_key()}}.dump());
        ASSERT_EQ(r.status, 200) << r.body;
        json s = body_of(r);
        today = s["date"];
        name = s["name"];
        seed = s["seed"];
        day_run = harness::daily_recording(name, seed, today);
        ASSERT_FALSE(day_run.empty());
    }
    static void TearDownTestSuite() {
        EXPECT_EQ(harness::stop(&board), 0);
        harness::remove_folder(board.home);
        harness::stop_cluster(&pg);
    }
    void TearDown() override {
        // Whatever a test sent, the server still answers.
        EXPECT_EQ(harness::get(board.port, "/api/daily").status, 200);
    }
};

TEST_F(Board, TheDayIsTodaysAndHidden) {
    harness::reply r = harness::get(board.port, "/api/daily");
    ASSERT_EQ(r.status, 200);
    json d = body_of(r);
    EXPECT_EQ(d["date"], today);
    EXPECT_EQ(d["opens"], today + "T00:00:00Z");
    EXPECT_EQ(std::string(d["closes"]).substr(10), "T00:00:00Z");
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_GE(seed, 1u);
    // Another player gets the same day; another server (another secret) another.
    harness::reply second = ask_start(board.port, fresh_handle(), harness::new_key());
    EXPECT_EQ(body_of(second)["name"], name);
    EXPECT_EQ(body_of(second)["seed"], seed);
    harness::server other;
    ASSERT_TRUE(harness::start(&other, {}));
    std::string key = harness::new_key();
    harness::reply elsewhere = ask_start(other.port, "first", key);
    EXPECT_NE(body_of(elsewhere)["name"], name);
    EXPECT_EQ(harness::stop(&other), 0);
    // Its secret is kept where only its owner reads it, and kept the same.
    struct stat st;
    ASSERT_EQ(stat((other.home + "/cota-server/secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(harness::start(&other, {}, other.home));
    EXPECT_EQ(body_of(ask_start(other.port, "first", key))["name"], body_of(elsewhere)["name"]);
    EXPECT_EQ(harness::stop(&other), 0);
    harness::remove_folder(other.home);
}

TEST_F(Board, OneStartPerHandleAndDay) {
    player p = started();
    harness::reply again = ask_start(board.port, p.handle, p.key);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(body_of(again)["start"], p.start);
    EXPECT_EQ(body_of(again)["name"], name);
    harness::reply thief = ask_start(board.port, p.handle, harness::new_key());
    EXPECT_EQ(thief.status, 403);
    EXPECT_FALSE(body_of(thief).contains("start"));
}

TEST_F(Board, BadHandlesKeysAndBodiesAreRefused) {
    std::string key = harness::new_key();
    for (std::string h : {std::string(""), std::string(17, 'a'), std::string("Upper"), std::string("a b"),
                          std::string("x'; DROP TABLE handles; --"), std::string("<script>alert(1)</script>"),
                          std::string("caf\xc3\xa9"), std::string("a\nb")}) {
        harness::reply r = ask_start(board.port, h, key);
        EXPECT_EQ(r.status, 400) << h;
        EXPECT_TRUE(body_of(r).contains("error")) << r.body;
    }
    for (std::string k : {std::string(""), std::string(63, 'a'), std::string(64, 'A'), std::string(64, 'g')})
        EXPECT_EQ(ask_start(board.port, "keyless", k).status, 400) << k;
    for (std::string body : {std::string(), std::string("[]"), std::string("{"), std::string("{\"handle\":1,\"key\":2}"),
                             std::string("null"), std::string(5000, ' ')})
        EXPECT_GE(harness::post(board.port, "/api/starts", body).status, 400) << body;
    // The handles table is still there and the board still lists runs.
    EXPECT_EQ(started().start > 0, true);
    EXPECT_EQ(harness::get(board.port, "/api/board?date=2026-13-01").status, 400);
    EXPECT_EQ(harness::get(board.port, "/api/board?date=x'%20OR%201=1").status, 400);
    EXPECT_EQ(harness::get(board.port, "/api/runs/1%20OR%201=1.rec").status, 404);
    EXPECT_EQ(harness::get(board.port, "/api/runs/999999999.rec").status, 404);
}

TEST_F(Board, AVerifiedRunIsRankedAndItsRecordingServed) {
    player p = started();
    harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, day_run);
    ASSERT_EQ(r.status, 200) << r.body;
    json got = body_of(r);
    // The scripted player dies, or waits out its frames where no monster
    // comes (then the run is left): the day decides.
    EXPECT_TRUE(got["outcome"] == "died" || got["outcome"] == "quit") << r.body;
    EXPECT_GE(got["moves"].get<int>(), 1);
    EXPECT_GE(got["rank"].get<int>(), 1);
    // Sent again (a client's retry): the same answer, counted once.
    harness::reply again = harness::upload(board.port, p.handle, p.key, p.start, day_run);
    EXPECT_EQ(again.status, 200);
    json list = body_of(harness::get(board.port, "/api/board?date=" + today));
    int seen = 0;
    long long id = 0;
    for (const json& run : list["runs"]) {
        if (run["handle"] == p.handle) seen++, id = run["id"];
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(harness::get(board.port, "/api/runs/" + std::to_string(id) + ".rec").body, day_run);
    std::string html = harness::get(board.port, "/").body;
    EXPECT_NE(html.find(">" + p.handle + "<"), std::string::npos);
    EXPECT_NE(html.find("/api/runs/" + std::to_string(id) + ".rec"), std::string::npos);
}

TEST_F(Board, ForgedRecordingsAreRefusedWithTheReason) {
    std::vector<std::string> run = lines_of(day_run);
    auto edited = [&](auto change) {
        std::vector<std::string> l = run;
        change(l);
        return text_of(l);
    };
    size_t check = 0;
    for (size_t i = 0; i < run.size() && !check; i++)
        if (run[i].compare(0, 4, "c 3 ") == 0) check = i;
    ASSERT_GT(check, 0);
    struct forged {
        std::string what, text, error;
    };
    std::vector<forged> cases = {
        {"an edited check", edited([&](std::vector<std::string>& l) {
             std::string& c = l[check];
             c.back() = c.back() == '0' ? '1' : '0';
         }), "out of sync at move 3"},
        {"another day's", edited([](std::vector<std::string>& l) { l[3] = "daily 2001-01-01"; }), "another day"},
        {"no day", edited([](std::vector<std::string>& l) { l.erase(l.begin() + 3); }), "not a daily run"},
        {"words", edited([](std::vector<std::string>& l) { l[1] = "args cota power5"; }), "words used"},
        {"a take-over", edited([](std::vector<std::string>& l) { l.insert(l.begin() + 6, "from 20261221-000000-x.rec"); }),
         "taken over"},
        {"another name", edited([](std::vector<std::string>& l) { l[2] = "name zzzzzzzz"; }), "another start"},
        {"other seeds", edited([](std::vector<std::string>& l) {
             for (std::string& x : l)
                 if (x.compare(0, 2, "s ") == 0) x = "s 12345";
         }), "another start"},
        {"version 1", edited([](std::vector<std::string>& l) { l[0] = "cota-recording 1"; }), "not version 2"},
        {"not a recording", "hello\n", "unreadable"},
    };
    for (const forged& f : cases) {
        player p = started();
        harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, f.text);
        EXPECT_EQ(r.status, 422) << f.what;
        EXPECT_EQ(body_of(r).value("error", "").substr(0, f.error.size()), f.error) << f.what << ": " << r.body;
    }
    // Past the entries a reader takes, and at them (out of sync at once).
    std::string head = text_of(std::vector<std::string>(run.begin(), run.begin() + 6));
    std::string many = head, most = head;
    for (int i = 0; i < 250001; i++) many += i % 2 ? "c 1 1 1 00000000\n" : "k z\n";
    for (int i = 0; i < 249990; i++) most += i % 2 ? "c 1 1 1 00000000\n" : "k z\n";
    player p = started();
    harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, many);
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(body_of(r).value("error", "").substr(0, 10), "unreadable") << r.body;
    r = harness::upload(board.port, p.handle, p.key, p.start, most);
    EXPECT_EQ(r.status, 422) << r.body;
    // A body past the recordings' limit.
    r = harness::upload(board.port, p.handle, p.key, p.start, std::string(5 * 1024 * 1024, 'k'));
    EXPECT_EQ(r.status, 413);
    // Nothing of it was ranked.
    json list = body_of(harness::get(board.port, "/api/board?date=" + today));
    for (const json& x : list["runs"]) EXPECT_NE(x["handle"], p.handle);
}

TEST_F(Board, KeysAndStartsMustBeTheHandles) {
    player p = started(), q = started();
    EXPECT_EQ(harness::upload(board.port, p.handle, harness::new_key(), p.start, day_run).status, 403);
    EXPECT_EQ(harness::upload(board.port, p.handle, p.key, q.start, day_run).status, 422);
    EXPECT_EQ(harness::upload(board.port, "nobody-here", p.key, p.start, day_run).status, 403);
    EXPECT_EQ(harness::upload(board.port, p.handle, p.key, 99999999, day_run).status, 422);
    EXPECT_EQ(harness::post(board.port, "/api/runs", day_run, {{"X-Cota-Handle", p.handle}}).status, 400);
    EXPECT_EQ(harness::post(board.port, "/api/runs", day_run,
                            {{"X-Cota-Handle", p.handle}, {"X-Cota-Key", p.key}, {"X-Cota-Start", "1; DROP"}})
                  .status,
              400);
}

TEST_F(Board, ALaterRecordingReplacesOnlyWhenItExtends) {
    std::vector<std::string> run = lines_of(day_run);
    // Cut after a check, as a game killed there leaves its recording.
    size_t half = run.size() / 2;
    while (half < run.size() && run[half - 1].compare(0, 2, "c ") != 0) half++;
    std::string cut = text_of(std::vector<std::string>(run.begin(), run.begin() + half));
    player p = started();
    harness::reply first = harness::upload(board.port, p.handle, p.key, p.start, cut);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(body_of(first)["outcome"], "stopped");
    harness::reply whole = harness::upload(board.port, p.handle, p.key, p.start, day_run);
    ASSERT_EQ(whole.status, 200) << whole.body;
    EXPECT_NE(body_of(whole)["outcome"], "stopped");
    EXPECT_GT(body_of(whole)["moves"].get<int>(), body_of(first)["moves"].get<int>());
    harness::reply back = harness::upload(board.port, p.handle, p.key, p.start, cut);
    EXPECT_EQ(back.status, 422);
    EXPECT_EQ(body_of(back)["error"], "does not extend the run sent before");
}

// The day's run cut after the check nearest past `part` of its lines, as
// the game sends it while it is played.
std::string played_up_to(double part) {
    std::vector<std::string> run = lines_of(day_run);
    size_t at = static_cast<size_t>(run.size() * part);
    while (at < run.size() && run[at - 1].compare(0, 2, "c ") != 0) at++;
    return text_of(std::vector<std::string>(run.begin(), run.begin() + at));
}

TEST_F(Board, AWatchedRunComesAsItGrowsFromAnyServerOfTheBoard) {
    const std::string third = played_up_to(0.3), two_thirds = played_up_to(0.6);
    ASSERT_LT(third.size(), two_thirds.size());
    player p = started(), idle = started();
    ASSERT_EQ(harness::upload(board.port, p.handle, p.key, p.start, third).status, 200);
    ASSERT_EQ(harness::upload(board.port, idle.handle, idle.key, idle.start, third).status, 200);
    const std::string path = "/api/runs/" + std::to_string(p.start) + ".rec";
    auto since = [](std::chrono::steady_clock::time_point t) { return std::chrono::steady_clock::now() - t; };
    // One that never grows waits its whole time, then 204.
    harness::reply quiet;
    auto quiet_from = std::chrono::steady_clock::now();
    std::thread quiet_one([&] {
        quiet = harness::get(board.port,
                             "/api/runs/" + std::to_string(idle.start) + ".rec?after=" + std::to_string(third.size()));
    });
    // What is there comes at once; what is not is refused at once.
    const struct {
        std::string after;
        int status;
        std::string body;
    } rows[] = {
        {"0", 200, third},
        {"10", 200, third.substr(10)},
        {std::to_string(third.size() - 1), 200, "\n"},
        {std::to_string(third.size() + 1), 416, ""},
        {"", 400, ""},
        {"-1", 400, ""},
        {"1x", 400, ""},
        {"123456789012", 400, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.after);
        auto t = std::chrono::steady_clock::now();
        harness::reply r = harness::get(board.port, path + "?after=" + row.after);
        EXPECT_EQ(r.status, row.status) << r.body;
        if (row.status == 200) {
            EXPECT_EQ(r.body, row.body);
            EXPECT_EQ(r.length, std::to_string(third.size()));
            EXPECT_EQ(r.outcome, "stopped");
        }
        EXPECT_LT(since(t), std::chrono::seconds(3));
    }
    EXPECT_EQ(harness::get(board.port, "/api/runs/999999999.rec?after=0").status, 404);
    EXPECT_EQ(harness::get(board.port, path).body, third);  // without after, the whole as before

    // Waiting on another server of the same board, the upload made to this one.
    harness::server other;
    ASSERT_TRUE(harness::start(&other, with_db({"--rate", "0"}), on_postgresql() ? "" : board.home));
    harness::reply grown;
    std::thread waiting([&] { grown = harness::get(other.port, path + "?after=" + std::to_string(third.size())); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(harness::upload(board.port, p.handle, p.key, p.start, two_thirds).status, 200);
    waiting.join();
    EXPECT_LT(since(sent), std::chrono::seconds(5));
    EXPECT_EQ(grown.status, 200);
    EXPECT_EQ(grown.body, two_thirds.substr(third.size()));
    EXPECT_EQ(grown.length, std::to_string(two_thirds.size()));
    EXPECT_EQ(harness::stop(&other), 0);
    if (on_postgresql()) harness::remove_folder(other.home);

    // So many wait (the quiet one among them), and one more is told to come back.
    std::vector<harness::reply> many(31);
    std::vector<std::thread> watchers;
    for (harness::reply& r : many)
        watchers.emplace_back([&] { r = harness::get(board.port, path + "?after=" + std::to_string(two_thirds.size())); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    harness::reply refused = harness::get(board.port, path + "?after=" + std::to_string(two_thirds.size()));
    EXPECT_EQ(refused.status, 503);
    EXPECT_FALSE(refused.retry_after.empty());
    // The run ends: every one gets the rest, and a watch of it now answers at once.
    ASSERT_EQ(harness::upload(board.port, p.handle, p.key, p.start, day_run).status, 200);
    for (std::thread& t : watchers) t.join();
    for (const harness::reply& r : many) {
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, day_run.substr(two_thirds.size()));
        EXPECT_EQ(r.outcome, "died");
    }
    auto t = std::chrono::steady_clock::now();
    harness::reply over = harness::get(board.port, path + "?after=" + std::to_string(day_run.size()));
    EXPECT_EQ(over.status, 204);
    EXPECT_EQ(over.outcome, "died");
    EXPECT_EQ(over.length, std::to_string(day_run.size()));
    EXPECT_LT(since(t), std::chrono::seconds(3));
    quiet_one.join();
    EXPECT_EQ(quiet.status, 204);
    EXPECT_EQ(quiet.outcome, "stopped");
    EXPECT_GE(since(quiet_from), std::chrono::seconds(19));
}

// A socket to the server that sends `text` and then says nothing more.
int half_open(int port, const std::string& text) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    if (!text.empty() && send(fd, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
        close(fd);
        return -1;
    }
    timeval tv = {20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

TEST_F(Board, SlowAndHalfOpenClientsAreCutOffAndOthersServed) {
    std::vector<int> fds;
    for (int i = 0; i < 20; i++) {
        const char* parts[] = {"", "GET /api/daily HTTP/1.1\r\nHost: x\r\n",
                               "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\ncota-rec"};
        fds.push_back(half_open(board.port, parts[i % 3]));
        ASSERT_GE(fds.back(), 0);
    }
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(harness::get(board.port, "/api/daily").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    // Each is closed by the server after its read timeout.
    for (int fd : fds) {
        char buf[512];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) {
        }
        EXPECT_EQ(n, 0) << "the server did not close a silent client";
        close(fd);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(40));
}

TEST_F(Board, HeaderLimits) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 100; i++) many.push_back({"X-Filler-" + std::to_string(i), "1"});
    EXPECT_EQ(harness::post(board.port, "/api/starts", "{}", many).status, 431);
    EXPECT_GE(harness::post(board.port, "/api/starts", "{}", {{"X-Long", std::string(20000, 'a')}}).status, 400);
    EXPECT_GE(harness::get(board.port, "/api/board?date=" + std::string(20000, '1')).status, 400);
}

TEST_F(Board, AFullQueueAnswersBusyAndLosesNothing) {
    harness::server small;
    ASSERT_TRUE(harness::start(&small, with_db({"--workers", "1", "--queue", "0", "--rate", "0", "--handle-rate", "0"})));
    std::vector<player> players;
    for (int i = 0; i < 24; i++) players.push_back(started(small.port));
    std::vector<harness::reply> replies(players.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < players.size(); i++)
        threads.emplace_back([&, i] {
            replies[i] = harness::upload(small.port, players[i].handle, players[i].key, players[i].start, day_run);
        });
    for (std::thread& t : threads) t.join();
    int ok = 0, busy = 0;
    for (const harness::reply& r : replies) {
        if (r.status != 200 && r.status != 503) ADD_FAILURE() << r.status << " " << r.body;
        if (r.status == 200) ok++;
        if (r.status == 503) {
            busy++;
            EXPECT_FALSE(r.retry_after.empty());
        }
    }
    EXPECT_EQ(ok + busy, static_cast<int>(players.size()));
    EXPECT_GT(busy, 0);
    EXPECT_GT(ok, 0);
    json list = body_of(harness::get(small.port, "/api/board?date=" + today));
    int listed = 0;
    for (const json& x : list["runs"])
        for (size_t i = 0; i < players.size(); i++)
            if (x["handle"] == players[i].handle) {
                listed++;
                EXPECT_EQ(replies[i].status, 200);
            }
    EXPECT_EQ(listed, ok);
    EXPECT_EQ(harness::stop(&small), 0);
    harness::remove_folder(small.home);
}

TEST_F(Board, RateLimitsPerAddressAndPerHandle) {
    harness::server limited;
    ASSERT_TRUE(harness::start(&limited, with_db({"--rate", "6", "--handle-rate", "2"})));
    player p;
    EXPECT_EQ(ask_start(limited.port, p.handle, p.key).status, 200);
    EXPECT_EQ(ask_start(limited.port, p.handle, p.key).status, 409);
    harness::reply third = ask_start(limited.port, p.handle, p.key);
    EXPECT_EQ(third.status, 429);
    EXPECT_FALSE(third.retry_after.empty());
    int limitedcount = 0;
    for (int i = 0; i < 6; i++) limitedcount += harness::get(limited.port, "/api/daily").status == 429;
    EXPECT_GT(limitedcount, 0);
    EXPECT_EQ(harness::stop(&limited), 0);
    harness::remove_folder(limited.home);

    // Behind a proxy each client is counted by the address the proxy added.
    harness::server proxied;
    ASSERT_TRUE(harness::start(&proxied, with_db({"--rate", "2", "--behind-proxy"})));
    auto from = [&](const std::string& address) {
        return harness::get_with(proxied.port, "/api/daily", {{"X-Forwarded-For", "10.9.9.9, " + address}}).status;
    };
    EXPECT_EQ(from("192.0.2.1"), 200);
    EXPECT_EQ(from("192.0.2.1"), 200);
    EXPECT_EQ(from("192.0.2.1"), 429);
    EXPECT_EQ(from("192.0.2.2"), 200);
    EXPECT_EQ(harness::stop(&proxied), 0);
    harness::remove_folder(proxied.home);
}

#ifndef COTA_SANITIZED
TEST_F(Board, AWorkerThatDiesFailsOnlyItsRun) {
    // Too little memory for the worker to start at all.
    harness::server starved;
    ASSERT_TRUE(harness::start(&starved, with_db({"--verify-memory", "1", "--rate", "0"})));
    player p = started(starved.port);
    harness::reply r = harness::upload(starved.port, p.handle, p.key, p.start, day_run);
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(body_of(r)["error"], "the replay failed");
    EXPECT_EQ(harness::get(starved.port, "/api/daily").status, 200);
    EXPECT_EQ(harness::stop(&starved), 0);
    harness::remove_folder(starved.home);
}
#endif

}  // namespace

TEST(ServerOptions, EachNumberIsRefusedOutsideItsBoundsWithItsOwnLine) {
    struct row {
        const char* args;
        const char* first_line;  // of standard error
    };
    const row rows[] = {
        {"--workers 0", "cota-server: --workers needs a number from 1 to 1024"},
        {"--workers 1025", "cota-server: --workers needs a number from 1 to 1024"},
        {"--queue 100001", "cota-server: --queue needs a number from 0 to 100000"},
        {"--handle-rate -1", "cota-server: --handle-rate needs a number from 0 to 1000000"},
        {"--verify-seconds 0", "cota-server: --verify-seconds needs a number from 1 to 3600"},
        {"--verify-memory x", "cota-server: --verify-memory needs a number from 0 to 65536"},
        {"--rate", "cota-server: --rate needs a value"},
        {"--bogus 1", "cota-server: unknown option '--bogus'"},
    };
    for (const row& r : rows) {
        // A value taken by mistake would start a board: timeout ends it.
        std::string command = "timeout 10 " + harness::bin_dir() + "/cota-server --listen 127.0.0.1:0 " + r.args +
                              " 2>&1 >/dev/null";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        // All of it read, so that the usage after the first line meets no closed pipe.
        std::string said;
        char block[256];
        while (size_t n = fread(block, 1, sizeof block, p)) said.append(block, n);
        int status = pclose(p);
        std::string first = said.substr(0, said.find('\n'));
        EXPECT_EQ(first, r.first_line) << r.args;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << r.args;
    }
}
