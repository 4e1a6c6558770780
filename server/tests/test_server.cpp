// The board server's API end to end: cota-server started as its own process
// on a loopback port, on SQLite, or on a private PostgreSQL cluster when
// COTA_TEST_DB=postgresql, uploads made by the scripted player.
#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "floorlist.h"
#include "harness.h"

using json = nlohmann::json;

namespace {

// Anything but the exact word "postgresql", an unset variable included, means SQLite. The variable
// is read again on each call, so it must keep its value for the whole process: the set-up, the
// --db words and the folder clean-up all branch on it.
bool on_postgresql() {
    const char* db = getenv("COTA_TEST_DB");
    return db && std::string(db) == "postgresql";
}

// Left as constructed when the tests run on SQLite, yet the suite's tear-down passes it to
// stop_cluster either way.
harness::cluster pg;
// Made in both modes and removed at the end. It must be set before the first db_words call, since
// the database path is built from it.
std::string lite;  // the SQLite board's folder
// The server most requests go to. Its home is also where the other servers of the same board find
// their secret, so it has to outlive them.
harness::server board;
// A server of the same board whose clock is a day behind: the handles it
// makes were made before today opened, and rank today.
harness::server past;
std::string today, name;
unsigned seed = 0;
// The watch test uploads pieces of this and finally the whole, while the other tests send it only
// where a refusal is expected. A test that needs an accepted run of its own takes own_run instead.
std::string day_run;  // the scripted player's run of today's start, never kept
std::string floors;   // today's sealed floors as the board hands them out

// The --db words of a new server: PostgreSQL's shared cluster, or the one SQLite file.
std::vector<std::string> db_words() {
    if (on_postgresql()) return {"--db", pg.address};
    return {"--db", "sqlite:" + lite + "/board.db"};
}

// Another run of today's start for each call: a run is kept for one start only.
int variants = 0;
// The counter gives each call another variant, and the low ten bits of a variant choose the first
// ten moves: 5 is binary 101, so moves 0 and 2 step toward the stairs and the other eight wait.
// Bits above the tenth are not looked at, so variant 1024 would play as 0 again; one process has
// 1024 different runs to spend. The `waits` come after those ten moves.
std::string own_run(int waits = 0) {
    std::string text = harness::daily_recording(name, seed, today, variants++, waits, floors);
    EXPECT_FALSE(text.empty());
    return text;
}

// The words of a server of the same board: the same secret, the same database.
std::vector<std::string> with_db(std::vector<std::string> words) {
    std::vector<std::string> db = db_words();
    // While board.home is empty the first server is being started, and it makes its own secret.
    // Each later call passes that secret's path, which is what makes two servers agree on the
    // day's name, seed and floors.
    if (!board.home.empty()) db.insert(db.end(), {"--secret-file", board.home + "/cota-server/secret"});
    words.insert(words.end(), db.begin(), db.end());
    return words;
}

// Shared by the whole process without a lock, like `variants`, so players and runs are made on the
// test's own thread before any threads start.
int serial = 0;
// Handles stay within the 16 characters allowed: "p", at most five digits of the pid and a dash
// take 7, which leaves 9 for the serial. Pid 1234567 gives p34567-0, then p34567-1.
std::string fresh_handle() { return "p" + std::to_string(getpid() % 100000) + "-" + std::to_string(serial++); }

// The initialisers run for each object, so every new player has a handle and key nobody else
// holds. `start` stays 0 until an answer to ask_start has been read into it.
struct player {
    std::string handle = fresh_handle(), key = harness::new_key();
    long long start = 0;
};

// With exceptions turned off, a body that is not JSON comes back as a discarded value. contains()
// on that is false, but value() still throws on anything that is not an object.
json body_of(const harness::reply& r) { return json::parse(r.body, nullptr, false); }

// The tests rely on four answers: 200 for a new start, 409 with the same start when it is asked
// for again, 403 for a handle held under another key, and 400 for a malformed handle or key.
harness::reply ask_start(int port, const std::string& handle, const std::string& key) {
    return harness::post(port, "/api/starts", json{{"handle", handle}, {"key", key}}.dump());
}

// A player whose handle was made yesterday, with today's start on `port`.
player started(int port = 0) {
    // Two requests in a fixed order: the first, to the server whose clock is a day behind, creates
    // the handle, and the second asks for today's start with the same key. Without the first, the
    // handle would count as made today and its runs would be listed as new, without a rank. Port 0
    // stands for the main board.
    player p;
    EXPECT_EQ(ask_start(past.port, p.handle, p.key).status, 200);
    harness::reply r = ask_start(port ? port : board.port, p.handle, p.key);
    EXPECT_EQ(r.status, 200) << r.body;
    p.start = body_of(r).value("start", 0LL);
    return p;
}

// The lines of a recording, and back.
std::vector<std::string> lines_of(const std::string& text) {
    // Expects each line, the last included, to end in a newline, as make-daily writes them. The
    // newlines are dropped here and put back by text_of, so a recording passes through both
    // unchanged, byte for byte.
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

// The servers and the database are shared by all the tests of this fixture, and runs uploaded by
// one test stay listed for the next. Tests therefore look up their own handle or start and compare
// places relative to each other, never a fixed rank or a total count.
class Board : public ::testing::Test {
protected:
    // The order matters: the database first, then the board, which makes the secret, then `past`,
    // which is given that secret. The day's name and seed are learned only by asking for a start,
    // and the floors and the day's run are built from them.
    static void SetUpTestSuite() {
        if (on_postgresql()) {
            ASSERT_TRUE(harness::start_cluster(&pg));
        }
        lite = harness::make_folder("lite");
        // A rate of 0 means no limit. The tests send everything from one loopback address and make
        // many handles from it, so limits here would fail tests that have nothing to do with them;
        // those that check limits start a server of their own.
        const std::vector<std::string> open = {"--workers", "2", "--rate", "0", "--handle-rate", "0",
                                               "--handles-per-address", "0"};
        ASSERT_TRUE(harness::start(&board, with_db(open)));
        std::vector<std::string> behind = open;
        // 86400 seconds is one day, so a handle made through this server is dated yesterday in the
        // database both servers use.
        behind.insert(behind.end(), {"--clock-offset", "-86400"});
        ASSERT_TRUE(harness::start(&past, with_db(behind)));
        harness::reply r = harness::post(board.port, "/api/starts",
                                         json{{"handle", "first"}, {"key", harness::new_key()}}.dump());
        ASSERT_EQ(r.status, 200) << r.body;
        json s = body_of(r);
        today = s["date"];
        name = s["name"];
        seed = s["seed"];
        // Derived from the data folder of the board itself, as the start's answer does not give
        // the floors away; runs played without them would not be taken as this day's.
        floors = harness::board_floors(board.home, today);
        ASSERT_FALSE(floors.empty());
        day_run = harness::daily_recording(name, seed, today, -1, 0, floors);
        ASSERT_FALSE(day_run.empty());
    }
    static void TearDownTestSuite() {
        // A clean exit on SIGTERM is part of the test: a server that had to be killed reports 128
        // plus the signal, 137 for SIGKILL. Both servers stop before their folders and the
        // database go.
        EXPECT_EQ(harness::stop(&past), 0);
        EXPECT_EQ(harness::stop(&board), 0);
        harness::remove_folder(past.home);
        harness::remove_folder(board.home);
        harness::remove_folder(lite);
        harness::stop_cluster(&pg);
    }
    void TearDown() override {
        // Whatever a test sent, the server still answers.
        EXPECT_EQ(harness::get(board.port, "/api/daily").status, 200);
    }
};

// Checks the day from three sides: the times it opens and closes, the same start for a second
// player, and another day from a server with another secret. That last server is then restarted to
// show that its day survives a restart.
TEST_F(Board, TheDayIsTodaysAndHidden) {
    harness::reply r = harness::get(board.port, "/api/daily");
    ASSERT_EQ(r.status, 200);
    json d = body_of(r);
    EXPECT_EQ(d["date"], today);
    EXPECT_EQ(d["opens"], today + "T00:00:00Z");
    // A date such as 2026-12-21 takes ten characters, so the rest from index 10 is the time of
    // day.
    EXPECT_EQ(std::string(d["closes"]).substr(10), "T00:00:00Z");
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_GE(seed, 1u);
    // Another player gets the same day; another server (another secret) another.
    harness::reply second = ask_start(board.port, fresh_handle(), harness::new_key());
    EXPECT_EQ(body_of(second)["name"], name);
    EXPECT_EQ(body_of(second)["seed"], seed);
    harness::server other;
    // Started without with_db's words, so it has neither this board's secret nor its database.
    // That is why the handle "first" can be asked for there under a new key.
    ASSERT_TRUE(harness::start(&other, {}));
    std::string key = harness::new_key();
    harness::reply elsewhere = ask_start(other.port, "first", key);
    EXPECT_NE(body_of(elsewhere)["name"], name);
    EXPECT_EQ(harness::stop(&other), 0);
    // Its secret is kept where only its owner reads it, and kept the same.
    struct stat st;
    ASSERT_EQ(stat((other.home + "/cota-server/secret").c_str(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission bits: read and write for
    // the owner, nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Passing the old home brings the server up on the secret it wrote the first time. The same
    // handle and key are used again because another key would be refused with 403, an answer that
    // carries no start.
    ASSERT_TRUE(harness::start(&other, {}, other.home));
    EXPECT_EQ(body_of(ask_start(other.port, "first", key))["name"], body_of(elsewhere)["name"]);
    EXPECT_EQ(harness::stop(&other), 0);
    harness::remove_folder(other.home);
}

TEST_F(Board, OneStartPerHandleAndDay) {
    // Asking again is refused with 409 but repeats the same start and name, so a client that lost
    // the first answer can still go on. With a wrong key the answer is 403 and must not give away
    // the start's number.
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
    // Seventeen letters are one past the limit. The accented letter is written as valid UTF-8
    // because json's dump() throws on broken UTF-8, and the newline travels escaped in the JSON,
    // so the server meets it only after parsing.
    for (std::string h : {std::string(""), std::string(17, 'a'), std::string("Upper"), std::string("a b"),
                          std::string("x'; DROP TABLE handles; --"), std::string("<script>alert(1)</script>"),
                          std::string("caf\xc3\xa9"), std::string("a\nb")}) {
        harness::reply r = ask_start(board.port, h, key);
        EXPECT_EQ(r.status, 400) << h;
        EXPECT_TRUE(body_of(r).contains("error")) << r.body;
    }
    // A key is exactly 64 lowercase hex digits: these are empty, one short, in upper case, and
    // with a letter past f. The handle is a good one, so the key alone earns the 400.
    for (std::string k : {std::string(""), std::string(63, 'a'), std::string(64, 'A'), std::string(64, 'g')})
        EXPECT_EQ(ask_start(board.port, "keyless", k).status, 400) << k;
    // Bodies that are empty, of the wrong JSON type, cut short, or only blanks. Any status from
    // 400 up will do, but no answer at all reads as status 0 and fails.
    for (std::string body : {std::string(), std::string("[]"), std::string("{"), std::string("{\"handle\":1,\"key\":2}"),
                             std::string("null"), std::string(5000, ' ')})
        EXPECT_GE(harness::post(board.port, "/api/starts", body).status, 400) << body;
    // The handles table is still there and the board still lists runs.
    EXPECT_EQ(started().start > 0, true);
    // A malformed date is a bad request, while a run number with anything after its digits is
    // answered like a run that does not exist. %20 is an encoded space.
    EXPECT_EQ(harness::get(board.port, "/api/board?date=2026-13-01").status, 400);
    EXPECT_EQ(harness::get(board.port, "/api/board?date=x'%20OR%201=1").status, 400);
    EXPECT_EQ(harness::get(board.port, "/api/runs/1%20OR%201=1.rec").status, 404);
    EXPECT_EQ(harness::get(board.port, "/api/runs/999999999.rec").status, 404);
}

// Follows one run through each place it shows up: the upload's answer, the same answer on a retry,
// the list, the recording served back and the page.
TEST_F(Board, AVerifiedRunIsRankedAndItsRecordingServed) {
    player p = started();
    std::string run = own_run();
    harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, run);
    ASSERT_EQ(r.status, 200) << r.body;
    json got = body_of(r);
    // The scripted player dies, or waits out its frames where no monster
    // comes (then the run is left): the day decides.
    EXPECT_TRUE(got["outcome"] == "died" || got["outcome"] == "quit") << r.body;
    EXPECT_GE(got["moves"].get<int>(), 1);
    EXPECT_GE(got["rank"].get<int>(), 1);
    // Sent again (a client's retry): the same answer, counted once.
    harness::reply again = harness::upload(board.port, p.handle, p.key, p.start, run);
    EXPECT_EQ(again.status, 200);
    // The whole body is compared, so a retry must report the same rank and moves as the first
    // time, not just another 200.
    EXPECT_EQ(again.body, r.body);
    json list = body_of(harness::get(board.port, "/api/board?date=" + today));
    int seen = 0;
    long long id = 0;
    // Counting the entries under this handle shows that the retry did not add a second one. Tests
    // run one after another, so nothing else has moved the rank since the answer was given.
    for (const json& x : list["runs"]) {
        if (x["handle"] != p.handle) continue;
        seen++;
        id = x["id"];
        EXPECT_EQ(x["rank"], got["rank"]);
    }
    EXPECT_EQ(seen, 1);
    harness::reply rec = harness::get(board.port, "/api/runs/" + std::to_string(id) + ".rec");
    EXPECT_EQ(rec.body, run);
    EXPECT_EQ(rec.nosniff, "nosniff");
    std::string html = harness::get(board.port, "/").body;
    // The angle brackets pin the whole cell: without them handle p34567-1 would also be found
    // inside p34567-10.
    EXPECT_NE(html.find(">" + p.handle + "<"), std::string::npos);
    EXPECT_NE(html.find("/api/runs/" + std::to_string(id) + ".rec"), std::string::npos);
}

TEST_F(Board, ForgedRecordingsAreRefusedWithTheReason) {
    std::vector<std::string> run = lines_of(day_run);
    // Works on a fresh copy for each case, so one case's change never leaks into the next.
    auto edited = [&](auto change) {
        std::vector<std::string> l = run;
        change(l);
        return text_of(l);
    };
    size_t check = 0;
    for (size_t i = 0; i < run.size() && !check; i++)
        if (run[i].compare(0, 4, "c 3 ") == 0) check = i;
    ASSERT_GT(check, 0);
    // `error` is only the beginning of the expected message; the comparison cuts the server's text
    // to that length, so details after it may vary.
    struct forged {
        std::string what, text, error;
    };
    std::vector<forged> cases = {
        {"an edited check", edited([&](std::vector<std::string>& l) {
             std::string& c = l[check];
             // Changes the last digit to one that is surely different: '0' becomes '1' and
             // anything else becomes '0'. The line keeps its form, so only the replay can notice,
             // and it stops at move 3.
             c.back() = c.back() == '0' ? '1' : '0';
         }), "out of sync at move 3"},
        {"another day's", edited([](std::vector<std::string>& l) { l[3] = "daily 2001-01-01"; }), "another day"},
        {"no day", edited([](std::vector<std::string>& l) { l.erase(l.begin() + 3); }), "not a daily run"},
        {"words", edited([](std::vector<std::string>& l) { l[1] = "args cota power5"; }), "words used"},
        {"a take-over", edited([](std::vector<std::string>& l) { l.insert(l.begin() + 6, "from 20261221-000000-x.rec"); }),
         "taken over"},
        {"another name", edited([](std::vector<std::string>& l) { l[2] = "name zzzzzzzz"; }), "another start"},
        {"other seeds", edited([](std::vector<std::string>& l) {
             // Replaces each seed line, not just the first, and leaves the name and date as they
             // were, so the seeds are the one thing that does not fit the start.
             for (std::string& x : l)
                 if (x.compare(0, 2, "s ") == 0) x = "s 12345";
         }), "another start"},
        {"version 1", edited([](std::vector<std::string>& l) { l[0] = "cota-recording 1"; }), "not version 2"},
        {"not a recording", "hello\n", "unreadable"},
    };
    // Each case gets a new player, so it is judged against a start with no earlier upload. A
    // refusal then comes from the recording itself and not from a clash with a run already kept.
    for (const forged& f : cases) {
        player p = started();
        harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, f.text);
        EXPECT_EQ(r.status, 422) << f.what;
        EXPECT_EQ(body_of(r).value("error", "").substr(0, f.error.size()), f.error) << f.what << ": " << r.body;
    }
    // Past the entries a reader takes, and at them (out of sync at once).
    std::string head = text_of(std::vector<std::string>(run.begin(), run.begin() + 6));
    // Both begin with the real six first lines and go on with made-up keys and checks. 250001
    // lines are more than a reader takes and come back as unreadable; 249990 are taken and then
    // fail in the replay. At 21 bytes a pair either is about 2.6 MB, under the body limit tested
    // next.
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
    // `p` is the player of the oversized uploads just above; the players of the table's cases went
    // out of scope with their loop.
    for (const json& x : list["runs"]) EXPECT_NE(x["handle"], p.handle);
}

// Three kinds of refusal: 403 when the key does not belong to the handle, the same for a handle
// that does not exist, 422 when the start is another player's or nobody's, and 400 when a header
// is missing or is not a number.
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
    std::string whole_run = own_run();
    // `half` counts the lines kept and grows until the last kept line is a check. Of 40 lines it
    // begins at 20; if line index 19 is a key and index 20 its check, it becomes 21.
    std::vector<std::string> run = lines_of(whole_run);
    // Cut after a check, as a game killed there leaves its recording.
    size_t half = run.size() / 2;
    while (half < run.size() && run[half - 1].compare(0, 2, "c ") != 0) half++;
    std::string cut = text_of(std::vector<std::string>(run.begin(), run.begin() + half));
    player p = started();
    harness::reply first = harness::upload(board.port, p.handle, p.key, p.start, cut);
    ASSERT_EQ(first.status, 200) << first.body;
    // A recording without its ending is accepted and listed as stopped, and that is what allows
    // the longer one to replace it next.
    EXPECT_EQ(body_of(first)["outcome"], "stopped");
    harness::reply whole = harness::upload(board.port, p.handle, p.key, p.start, whole_run);
    ASSERT_EQ(whole.status, 200) << whole.body;
    EXPECT_NE(body_of(whole)["outcome"], "stopped");
    EXPECT_GT(body_of(whole)["moves"].get<int>(), body_of(first)["moves"].get<int>());
    harness::reply back = harness::upload(board.port, p.handle, p.key, p.start, cut);
    EXPECT_EQ(back.status, 409);
    EXPECT_EQ(body_of(back)["error"], "does not extend the run sent before");
    // The refusal tells how many bytes the board already holds, so a client knows from where its
    // run has to go on.
    EXPECT_EQ(body_of(back)["length"], whole_run.size());
}

// The day's run cut after the check nearest past `part` of its lines, as
// the game sends it while it is played.
std::string played_up_to(double part) {
    std::vector<std::string> run = lines_of(day_run);
    size_t at = static_cast<size_t>(run.size() * part);
    while (at < run.size() && run[at - 1].compare(0, 2, "c ") != 0) at++;
    return text_of(std::vector<std::string>(run.begin(), run.begin() + at));
}

// Covers the `after` parameter: bytes past that offset come at once, an offset equal to the length
// waits for growth, and one beyond it is refused. Its later parts depend on the quiet watcher
// still waiting in the background, so steps added before them must stay well under its wait.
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
    // Asks with `after` equal to the kept length of a run that nobody extends. It runs on a thread
    // of its own because the answer takes about 20 seconds, and the rest of the test goes on
    // meanwhile.
    std::thread quiet_one([&] {
        quiet = harness::get(board.port,
                             "/api/runs/" + std::to_string(idle.start) + ".rec?after=" + std::to_string(third.size()));
    });
    // What is there comes at once; what is not is refused at once.
    const struct {
        // The row with one less than the length gets just the final newline, and one more gets
        // 416. The length itself is missing from the table because that request would wait.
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
            // The length header gives the size of the whole kept recording, not of the piece sent,
            // so a watcher can tell how far it has come.
            EXPECT_EQ(r.length, std::to_string(third.size()));
            EXPECT_EQ(r.outcome, "stopped");
        }
        EXPECT_LT(since(t), std::chrono::seconds(3));
    }
    EXPECT_EQ(harness::get(board.port, "/api/runs/999999999.rec?after=0").status, 404);
    EXPECT_EQ(harness::get(board.port, path).body, third);  // without after, the whole as before

    // Waiting on another server of the same board, the upload made to this one.
    harness::server other;
    // On SQLite this server runs in the main board's own home, so that folder must stay when it
    // stops; on PostgreSQL it gets a new one, removed below.
    ASSERT_TRUE(harness::start(&other, with_db({"--rate", "0"}), on_postgresql() ? "" : board.home));
    harness::reply grown;
    std::thread waiting([&] { grown = harness::get(other.port, path + "?after=" + std::to_string(third.size())); });
    // Gives the watcher time to arrive and begin waiting. Without the pause the upload could come
    // first, and the answer would be an ordinary read of bytes already there.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(harness::upload(board.port, p.handle, p.key, p.start, two_thirds).status, 200);
    waiting.join();
    // Well below the full wait of about 20 seconds, so the answer must come from the upload having
    // been noticed through another server, not from the wait running out.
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
    // A finished run cannot grow, so asking at its very end gives 204 at once instead of waiting.
    // The outcome header is what tells this 204 from that of a run still being played.
    auto t = std::chrono::steady_clock::now();
    harness::reply over = harness::get(board.port, path + "?after=" + std::to_string(day_run.size()));
    EXPECT_EQ(over.status, 204);
    EXPECT_EQ(over.outcome, "died");
    EXPECT_EQ(over.length, std::to_string(day_run.size()));
    EXPECT_LT(since(t), std::chrono::seconds(3));
    quiet_one.join();
    EXPECT_EQ(quiet.status, 204);
    EXPECT_EQ(quiet.outcome, "stopped");
    // The lower bound shows that the quiet watcher was really held and not answered early; its
    // outcome is still "stopped", since nothing more was sent.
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
    // MSG_NOSIGNAL makes a send to a connection the server has already closed fail with an error;
    // otherwise SIGPIPE would end the whole test program. An empty text sends nothing at all.
    if (!text.empty() && send(fd, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
        close(fd);
        return -1;
    }
    // Puts an end to a recv on a connection the server never closes: after 20 silent seconds it
    // returns -1, which the caller tells from the 0 of a proper close. The caller owns the
    // descriptor and closes it.
    timeval tv = {20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

TEST_F(Board, SlowAndHalfOpenClientsAreCutOffAndOthersServed) {
    std::vector<int> fds;
    for (int i = 0; i < 20; i++) {
        // Three ways to stall: saying nothing, headers without the blank line that ends them, and
        // a body with 8 of its promised 1000 bytes. Twenty connections take them in turn.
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
        // Reads away whatever the server says before it hangs up. Only the final result counts: 0
        // is an orderly close, -1 a timeout or a reset.
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) {
        }
        EXPECT_EQ(n, 0) << "the server did not close a silent client";
        close(fd);
    }
    // One bound for all twenty together, which holds only if the server times them out side by
    // side rather than one after another.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(40));
}

// Too many headers has a status of its own, 431; for a single overlong header or query any refusal
// will do, though no answer (0) fails.
TEST_F(Board, HeaderLimits) {
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 100; i++) many.push_back({"X-Filler-" + std::to_string(i), "1"});
    EXPECT_EQ(harness::post(board.port, "/api/starts", "{}", many).status, 431);
    EXPECT_GE(harness::post(board.port, "/api/starts", "{}", {{"X-Long", std::string(20000, 'a')}}).status, 400);
    EXPECT_GE(harness::get(board.port, "/api/board?date=" + std::string(20000, '1')).status, 400);
}

TEST_F(Board, AFullQueueAnswersBusyAndLosesNothing) {
    harness::server small;
    // One worker and no queue, so of uploads that arrive together most find no room. It shares the
    // board's database, and the handles themselves are made through `past`.
    ASSERT_TRUE(harness::start(&small, with_db({"--workers", "1", "--queue", "0", "--rate", "0", "--handle-rate", "0"})));
    std::vector<player> players;
    std::vector<std::string> runs;
    // Players and runs are all made before the first thread starts: the counters behind them are
    // not guarded, and playing a run takes time that would spread the uploads out.
    for (int i = 0; i < 24; i++) players.push_back(started(small.port)), runs.push_back(own_run());
    std::vector<harness::reply> replies(players.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < players.size(); i++)
        threads.emplace_back([&, i] {
            // Each thread writes only its own slot of a vector already at its full size, so no
            // lock is needed.
            replies[i] = harness::upload(small.port, players[i].handle, players[i].key, players[i].start, runs[i]);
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
                // Checks both directions: a listed run must have been answered with 200, and the
                // totals must match, so a 503 never hides a kept run and a 200 never a lost one.
                listed++;
                EXPECT_EQ(replies[i].status, 200);
            }
    EXPECT_EQ(listed, ok);
    EXPECT_EQ(harness::stop(&small), 0);
    harness::remove_folder(small.home);
}

TEST_F(Board, RateLimitsPerAddressAndPerHandle) {
    harness::server limited;
    ASSERT_TRUE(harness::start(&limited, with_db({"--rate", "6", "--handle-rate", "2", "--handles-per-address", "0"})));
    player p;
    // With two requests allowed per handle, the first makes the start and the second is a repeat
    // answered 409. The repeat still uses up the allowance, so the third gets 429.
    EXPECT_EQ(ask_start(limited.port, p.handle, p.key).status, 200);
    EXPECT_EQ(ask_start(limited.port, p.handle, p.key).status, 409);
    harness::reply third = ask_start(limited.port, p.handle, p.key);
    EXPECT_EQ(third.status, 429);
    EXPECT_FALSE(third.retry_after.empty());
    int limitedcount = 0;
    // Adds one for each refusal. The allowance comes back with time, so the test asks for at least
    // one and not for an exact count.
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

// The prefixes a game sends as it plays: cut after the check of every
// `every`-th move, then the whole.
std::vector<std::string> batches(const std::string& text, int every) {
    std::vector<std::string> lines = lines_of(text), out;
    for (size_t i = 0; i < lines.size(); i++) {
        // Reads the move's number from a check line; other lines give 0 and are never cut after.
        // `every` must not be 0, as it divides the number.
        int move = lines[i].compare(0, 2, "c ") == 0 ? std::atoi(lines[i].c_str() + 2) : 0;
        bool last_of_move = i + 1 == lines.size() || lines[i + 1].compare(0, 2, "c ") != 0;
        // A death's or a victory's check is written with its end line: the
        // game never sends one without the other.
        bool ends_there = i + 1 < lines.size() && lines[i + 1].compare(0, 4, "end ") == 0;
        // Cuts after the last check when a move has several in a row. A run of 120 moves with
        // `every` 50 gives the text up to move 50, up to move 100, and the whole, each beginning
        // with the one before it.
        if (move > 0 && move % every == 0 && last_of_move && !ends_there)
            out.push_back(text_of(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(i) + 1)));
    }
    out.push_back(text);
    return out;
}

// The recording up to the check of move `moves`.
std::string up_to(const std::string& text, int moves) {
    // Takes the first cut of batches, which lies at move `moves` itself. A single batch means the
    // run has no cut there, so the result is "": a run of 30 moves asked for its first 64, for
    // example. Callers that need many moves use own_run(300) for that reason.
    std::vector<std::string> b = batches(text, moves);
    return b.size() > 1 ? b[0] : "";
}

// Sends the run as a game playing online does, past the `kept` bytes
// sent before; the last answer.
harness::reply send_batches(int port, const player& p, const std::string& text, int every = 50, size_t kept = 0) {
    // If `kept` already covers the whole text nothing is sent, and the status returned is 0.
    harness::reply r;
    for (const std::string& b : batches(text, every)) {
        // Prefixes the board already holds are skipped, since sending a shorter one is refused as
        // not extending the kept run. The default of 50 moves a batch stays under the 64 that may
        // arrive at once before a run is marked offline.
        if (b.size() <= kept) continue;
        r = harness::upload(port, p.handle, p.key, p.start, b);
        EXPECT_EQ(r.status, 200) << r.body;
        if (r.status != 200) break;
    }
    return r;
}

// A start's run on today's board: its entry and place (-1 when not listed).
struct placed {
    json entry, runs;
    int at = -1;
};
// A run is listed under the number of its start, so that is the key here. The main board is asked
// whichever server took the upload, as they share one database.
placed on_board(long long start) {
    placed p;
    p.runs = body_of(harness::get(board.port, "/api/board?date=" + today))["runs"];
    for (size_t i = 0; i < p.runs.size(); i++)
        if (p.runs[i]["id"] == start) p.at = static_cast<int>(i), p.entry = p.runs[i];
    return p;
}
// True when no run after p's place is one `kind` says of it.
bool none_after(const placed& p, const std::function<bool(const json&)>& kind) {
    // A run that is not listed fails the check; otherwise a lost run would pass as one placed
    // after all the others.
    if (p.at < 0) return false;
    for (size_t i = static_cast<size_t>(p.at) + 1; i < p.runs.size(); i++)
        if (kind(p.runs[i])) return false;
    return true;
}
// The two marks that move a run behind the rest: its handle was made today, or too many of its
// moves came at once.
bool ranked(const json& run) { return !run["new"].get<bool>() && !run["offline"].get<bool>(); }

std::string error_of(const harness::reply& r) { return body_of(r).value("error", ""); }

// A server of the same board with more words; stopped and removed at the end of the case.
struct other_server {
    // Tied to a scope: a case that wants its server gone before the next request puts it in an
    // inner block. It must not be copied, because each copy would stop the server and remove its
    // folder again.
    harness::server s;
    explicit other_server(const std::vector<std::string>& words, const std::string& program = "") {
        s.program = program;
        EXPECT_TRUE(harness::start(&s, with_db(words)));
    }
    ~other_server() {
        EXPECT_EQ(harness::stop(&s), 0);
        harness::remove_folder(s.home);
    }
};

// Each attack on the board, and what it must come to: every field of
// `want` is the one the attack found.
TEST_F(Board, Attacks) {
    // `act` plays the attack against the running servers and returns what it saw as named fields.
    // `want` lists the fields to compare; the whole of `got` is printed when one differs. The
    // braced lists in `act` are evaluated from left to right, so requests written inside them
    // happen in that order.
    struct attack {
        const char* what;
        std::function<json()> act;
        json want;
    };
    const std::vector<attack> attacks = {
        {"a recording fetched from the board, uploaded under another handle",
         [] {
             player owner = started(), thief = started();
             std::string run = own_run();
             EXPECT_EQ(send_batches(board.port, owner, run).status, 200);
             std::string id = std::to_string(owner.start);
             std::string stolen = harness::get(board.port, "/api/runs/" + id + ".rec").body;
             harness::reply r = harness::upload(board.port, thief.handle, thief.key, thief.start, stolen);
             std::string why = error_of(r);
             // The run's number differs each time, so it is replaced by ID before the message is
             // compared with a fixed text.
             if (why.find(id) != std::string::npos) why.replace(why.find(id), id.size(), "ID");
             return json{{"status", r.status}, {"error", why},
                         {"resent by its player", harness::upload(board.port, owner.handle, owner.key, owner.start, stolen).status},
                         {"thief listed", on_board(thief.start).at >= 0}};
         },
         {{"status", 422}, {"error", "copies run ID"}, {"resent by its player", 200}, {"thief listed", false}}},
        {"a run of waits against an honest death",
         [] {
             player waiter = started(), honest = started();
             // 300 extra waits make this run longer without getting it further. With floor and
             // level equal, the run with fewer moves has to be listed first.
             std::string waits = own_run(300), death = own_run();
             EXPECT_EQ(send_batches(board.port, waiter, waits).status, 200);
             EXPECT_EQ(send_batches(board.port, honest, death).status, 200);
             placed w = on_board(waiter.start), h = on_board(honest.start);
             return json{{"waited more", w.entry["moves"] > h.entry["moves"]},
                         {"same floor and level",
                          w.entry["floor"] == h.entry["floor"] && w.entry["level"] == h.entry["level"]},
                         {"honest first", h.at >= 0 && h.at < w.at},
                         {"waits offline", w.entry["offline"]}};
         },
         {{"waited more", true}, {"same floor and level", true}, {"honest first", true}, {"waits offline", false}}},
        {"a handle made today scouting the day",
         [] {
             // Made directly on today's server and not by started(), so the handle has no
             // yesterday. Its uploads are accepted, but it gets no rank and is listed after the
             // runs that are not new.
             player scout;
             harness::reply s = ask_start(board.port, scout.handle, scout.key);
             scout.start = body_of(s).value("start", 0LL);
             harness::reply r = send_batches(board.port, scout, own_run());
             placed at = on_board(scout.start);
             std::string page = harness::get(board.port, "/").body;
             return json{{"start", s.status},
                         {"upload", r.status},
                         {"answer new", body_of(r)["new"]},
                         {"answer rank", body_of(r)["rank"]},
                         {"new", at.entry["new"]},
                         {"rank", at.entry["rank"]},
                         {"after every ranked run", none_after(at, [](const json& x) { return !x["new"].get<bool>(); })},
                         {"the page says new",
                          page.find("<tr><td>new</td><td>" + scout.handle + "</td>") != std::string::npos}};
         },
         {{"start", 200},
          {"upload", 200},
          {"answer new", true},
          {"answer rank", nullptr},
          {"new", true},
          {"rank", nullptr},
          {"after every ranked run", true},
          {"the page says new", true}}},
        {"a run uploaded in one big batch",
         [] {
             player big = started(), steady = started();
             std::string a = own_run(300), b = own_run(300);
             // The big batch first; small ones after it do not clear it.
             std::string head = up_to(a, 100);
             harness::reply first = harness::upload(board.port, big.handle, big.key, big.start, head);
             // `kept` skips the cuts at moves 50 and 100, which are already on the board, and the
             // rest goes up in ordinary batches. The offline mark from the first upload must still
             // be there afterwards.
             harness::reply rest = send_batches(board.port, big, a, 50, head.size());
             EXPECT_EQ(send_batches(board.port, steady, b).status, 200);
             placed x = on_board(big.start), y = on_board(steady.start);
             return json{{"first", first.status},
                         {"answer offline", body_of(first)["offline"]},
                         {"rest", rest.status},
                         {"offline", x.entry["offline"]},
                         {"after every ranked run", none_after(x, ranked)},
                         {"steady offline", y.entry["offline"]},
                         {"steady first", y.at >= 0 && y.at < x.at}};
         },
         {{"first", 200},
          {"answer offline", true},
          {"rest", 200},
          {"offline", true},
          {"after every ranked run", true},
          {"steady offline", false},
          {"steady first", true}}},
        {"64 moves at once, and 65",
         [] {
             player p = started(), q = started();
             // The two sides of the limit: 64 moves in one upload still count as played online, 65
             // do not.
             harness::reply at_most = harness::upload(board.port, p.handle, p.key, p.start, up_to(own_run(300), 64));
             harness::reply past_it = harness::upload(board.port, q.handle, q.key, q.start, up_to(own_run(300), 65));
             json shown = on_board(p.start).entry;
             std::string page = harness::get(board.port, "/").body;
             std::string row = "<td>" + p.handle + "</td><td>playing, floor " + std::to_string(shown.value("floor", 0)) + "</td>";
             return json{{"64", body_of(at_most)["offline"]}, {"65", body_of(past_it)["offline"]},
                         {"playing", body_of(at_most)["playing"]}, {"listed playing", shown["playing"]},
                         {"moves", body_of(at_most)["moves"]}, {"the page says playing", page.find(row) != std::string::npos}};
         },
         {{"64", false}, {"65", true}, {"playing", true}, {"listed playing", true}, {"moves", 64},
          {"the page says playing", true}}},
        {"wrong keys from a stranger, two a second",
         [] {
             other_server limited({"--rate", "0", "--handle-rate", "3", "--handles-per-address", "0"});
             player p = started(limited.s.port);
             int last = 0;
             for (int i = 0; i < 8; i++) {
                 // Alternates the two requests that check a key, half a second apart. With three
                 // allowed, the stranger ends at 429, and the uploads with the right key that
                 // follow must still pass, so failed tries may not use up the player's own
                 // allowance.
                 last = i % 2 ? ask_start(limited.s.port, p.handle, harness::new_key()).status
                              : harness::upload(limited.s.port, p.handle, harness::new_key(), p.start, day_run).status;
                 usleep(500000);
             }
             std::string run = own_run();
             return json{{"stranger at last", last},
                         {"player", harness::upload(limited.s.port, p.handle, p.key, p.start, run).status},
                         {"player again", harness::upload(limited.s.port, p.handle, p.key, p.start, run).status}};
         },
         {{"stranger at last", 429}, {"player", 200}, {"player again", 200}}},
        {"too many handles from one address",
         [] {
             other_server proxied({"--rate", "0", "--behind-proxy", "--handles-per-address", "2"});
             // Behind a proxy the address comes from the header, so one test machine can act as
             // several addresses.
             auto from = [&](const std::string& address, const player& p) {
                 return harness::post(proxied.s.port, "/api/starts", json{{"handle", p.handle}, {"key", p.key}}.dump(),
                                      {{"X-Forwarded-For", address}});
             };
             player a, b, c;
             int first = from("198.51.100.7", a).status, second = from("198.51.100.7", b).status;
             // The third new handle is refused. Afterwards the first handle still works from the
             // same address (409, as its start exists), and the refused one can be made from
             // another address, so the refusal left nothing behind.
             harness::reply third = from("198.51.100.7", c);
             return json{{"first two", first == 200 && second == 200},
                         {"third", third.status},
                         {"error", error_of(third)},
                         {"waits for tomorrow", std::atoi(third.retry_after.c_str()) > 0},
                         {"a handle it made", from("198.51.100.7", a).status},
                         {"another address", from("198.51.100.8", c).status}};
         },
         {{"first two", true},
          {"third", 429},
          {"error", "this address has made 2 new handles today, the most it may"},
          {"waits for tomorrow", true},
          {"a handle it made", 409},
          {"another address", 200}}},
#ifndef COTA_SANITIZED
        {"a worker killed at its memory limit",
         [] {
             player p = started();
             std::string run = own_run();
             harness::reply r;
             {
                 // A limit this small makes the replay fail. That is the server's trouble and not
                 // the recording's, so the answer is 503 with a time to retry, and the same run is
                 // accepted by the main board later.
                 other_server starved({"--verify-memory", "1", "--rate", "0"});
                 r = harness::upload(starved.s.port, p.handle, p.key, p.start, run);
             }
             return json{{"status", r.status},
                         {"retry after", !r.retry_after.empty()},
                         {"error", error_of(r).substr(0, 17)},
                         {"later", harness::upload(board.port, p.handle, p.key, p.start, run).status}};
         },
         {{"status", 503}, {"retry after", true}, {"error", "the replay failed"}, {"later", 200}}},
#endif
        {"a verifier that cannot be run",
         [] {
             std::string dir = harness::make_folder("lone");
             // The server's program is copied on its own, without the cota-verify that stands
             // beside it in the build's folder.
             std::string copy = dir + "/cota-server";
             EXPECT_EQ(std::system(("cp '" + harness::bin_dir() + "/cota-server' '" + copy + "'").c_str()), 0);
             player p = started();
             std::string run = own_run();
             harness::reply r;
             {
                 other_server lone({"--rate", "0"}, copy);
                 r = harness::upload(lone.s.port, p.handle, p.key, p.start, run);
             }
             harness::remove_folder(dir);
             return json{{"status", r.status},
                         {"retry after", !r.retry_after.empty()},
                         {"error", error_of(r)},
                         {"later", harness::upload(board.port, p.handle, p.key, p.start, run).status}};
         },
         {{"status", 503},
          {"retry after", true},
          {"error", "the replay failed: could not run " + std::string("@")},
          {"later", 200}}},
        {"a start scouting the day's floors",
         [] {
             // Some days' first ladder is out of the scripted walker's reach
             // (it dies on the way): the first of the coming days whose isn't.
             std::unique_ptr<other_server> day;
             player p;
             json s;
             std::string date, down;
             for (int k = 0; k < 12 && down.find("\nf 2 ") == std::string::npos; k++) {
                 // Each try moves the clock one more day ahead, 86400 * k seconds, until a run
                 // reaches the ladder to floor 2. The server found last stays in `day`, because
                 // the requests below need its clock; a new player is made for each day.
                 day.reset(new other_server({"--rate", "0", "--handles-per-address", "0", "--clock-offset",
                                             std::to_string(86400 * k)}));
                 p = player();
                 s = body_of(ask_start(day->s.port, p.handle, p.key));
                 p.start = s.value("start", 0LL);
                 date = s.value("date", "");
                 down = harness::daily_recording(s.value("name", ""), s.value("seed", 0u), date, -1, 0,
                                                 harness::board_floors(board.home, date), true);
             }
             EXPECT_NE(down.find("\nf 2 "), std::string::npos) << "no day's run reached its ladder";
             const int port = day->s.port;
             floorlist::floors f;
             floorlist::parse(harness::board_floors(board.home, date), &f);
             // Cut just after the key that took the ladder to floor 2, as the
             // game asks for it, and before that key.
             std::string at_ladder = down.substr(0, down.find("\nf 2 ") + 1);
             // Two cuts: the first drops the last check and what follows it, the second ends the
             // text right after the check before that. From checks 7 and 8 and then the ladder's
             // key, what remains ends with check 7.
             std::string before = at_ladder.substr(0, at_ladder.rfind("\nc ") + 1);
             before = before.substr(0, before.find('\n', before.rfind("\nc ") + 1) + 1);
             // Sends the recording so far as the body and the wanted floor in a header. The board
             // gives the floor's seeds only if the recording ends at the ladder to that floor: too
             // early, or a floor further down, is 409.
             auto ask = [&](const std::string& body, int floor) {
                 return harness::post(port, "/api/floors", body,
                                      {{"X-Cota-Handle", p.handle}, {"X-Cota-Key", p.key},
                                       {"X-Cota-Start", std::to_string(p.start)}, {"X-Cota-Floor", std::to_string(floor)}});
             };
             harness::reply early = ask(before, 2), deeper = ask(at_ladder, 3), given = ask(at_ladder, 2);
             // A floor line the board never gave.
             std::string forged = down;
             // The five characters of the searched text lead to the first number after the floor,
             // its dungeon seed. Only that is replaced and the clock seed stays, so one wrong
             // value must be enough for a refusal.
             size_t line = forged.find("\nf 2 ") + 5;
             forged.replace(line, forged.find(' ', line) - line, "12345");
             harness::reply forged_up = harness::upload(port, p.handle, p.key, p.start, forged);
             harness::reply whole = harness::upload(port, p.handle, p.key, p.start, down);
             int reached = 0;
             // Reads the second number of the last check line, the floor, and skips the move's
             // number before it. The answer to the upload has to name the same floor.
             std::sscanf(down.c_str() + down.rfind("\nc "), "\nc %*d %d", &reached);
             return json{{"the start tells of floor 2", !f.empty() && s.dump().find(std::to_string(f[0].first)) != std::string::npos},
                         {"sealed", s["sealed"]},
                         {"before the ladder", early.status},
                         {"a floor further down", deeper.status},
                         {"at the ladder", given.status},
                         {"its seeds", !f.empty() && body_of(given)["dungeon"] == f[0].first &&
                                           body_of(given)["clock"] == f[0].second},
                         {"a forged floor", error_of(forged_up)},
                         {"played down", whole.status},
                         {"down to the run's floor", reached >= 2 && body_of(whole).value("floor", 0) == reached}};
         },
         {{"the start tells of floor 2", false},
          {"sealed", true},
          {"before the ladder", 409},
          {"a floor further down", 409},
          {"at the ladder", 200},
          {"its seeds", true},
          {"a forged floor", "another start"},
          {"played down", 200},
          {"down to the run's floor", true}}},
        {"an upload that does not extend the kept one",
         [] {
             player p = started();
             // Two variants differ within their first ten moves, so a cut at move 20 of one is
             // never the beginning of the other.
             std::string mine = own_run(), other = own_run();
             std::string cut = up_to(mine, 20);
             EXPECT_EQ(harness::upload(board.port, p.handle, p.key, p.start, cut).status, 200);
             harness::reply r = harness::upload(board.port, p.handle, p.key, p.start, other);
             return json{{"status", r.status},
                         {"error", error_of(r)},
                         {"length is the kept one's", body_of(r)["length"] == cut.size()},
                         {"from there", harness::upload(board.port, p.handle, p.key, p.start, mine).status}};
         },
         {{"status", 409}, {"error", "does not extend the run sent before"}, {"length is the kept one's", true},
          {"from there", 200}}},
        {"the database's connection lost",
         [] {
             player p = started();
             // On SQLite there is no connection to drop, and the case is a plain upload. On
             // PostgreSQL the very next request must succeed, without a retry by the client.
             if (on_postgresql()) {
                 EXPECT_TRUE(harness::drop_connections(pg));
             }
             return json{{"upload", harness::upload(board.port, p.handle, p.key, p.start, own_run()).status}};
         },
         {{"upload", 200}}},
    };
    for (const attack& a : attacks) {
        json got = a.act();
        for (auto& [field, want] : a.want.items()) {
            // A wanted text ending in @ is compared only up to that sign, for messages whose end
            // depends on the machine. Wanted texts must not be empty, as their last character is
            // looked at.
            if (want.is_string() && want.get<std::string>().back() == '@') {
                std::string head = want.get<std::string>();
                head.pop_back();
                EXPECT_EQ(got.value(field, "").substr(0, head.size()), head) << a.what << ": " << got.dump();
            } else {
                // A field missing from `got` reads as null here, so a wanted null is met both by a
                // null and by an absent field.
                EXPECT_EQ(got[field], want) << a.what << ", " << field << ": " << got.dump();
            }
        }
    }
}

// A secret that is a FIFO or a device is refused at once, never waited on.
TEST(ServerSecret, OnlyARegularFileIsTaken) {
    std::string dir = harness::make_folder("secret");
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO nobody writes to would block when opened for reading and /dev/zero has no end, so a
    // server that tried to read either would hang until `timeout` ended it with status 124 instead
    // of the expected 1.
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir}) {
        // The order of the redirections matters: standard error is sent to the pipe first, and
        // only then is standard output thrown away.
        std::string command = "timeout 10 " + harness::bin_dir() + "/cota-server --listen 127.0.0.1:0 --db sqlite:" +
                              dir + "/board.db --secret-file " + path + " 2>&1 >/dev/null";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        char block[256];
        while (size_t n = fread(block, 1, sizeof block, p)) said.append(block, n);
        int status = pclose(p);
        EXPECT_EQ(said, "cota-server: " + path + ": the secret must be a regular file\n") << path;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << path;
    }
    harness::remove_folder(dir);
}

}  // namespace

// Bad options end the program with status 2, a bad secret with 1. Only the first line of standard
// error is compared here.
TEST(ServerOptions, EachNumberIsRefusedOutsideItsBoundsWithItsOwnLine) {
    struct row {
        const char* args;
        const char* first_line;  // of standard error
    };
    // Most values sit just past a bound: 1025 workers, a queue of 100001, and an offset of
    // 34560001 seconds, one more than 400 days of 86400. The others are not whole numbers, have no
    // value, or name no option.
    const row rows[] = {
        {"--workers 0", "cota-server: --workers needs a number from 1 to 1024"},
        {"--workers 1025", "cota-server: --workers needs a number from 1 to 1024"},
        {"--queue 100001", "cota-server: --queue needs a number from 0 to 100000"},
        {"--handle-rate -1", "cota-server: --handle-rate needs a number from 0 to 1000000"},
        {"--verify-seconds 0", "cota-server: --verify-seconds needs a number from 1 to 3600"},
        {"--verify-memory x", "cota-server: --verify-memory needs a number from 0 to 65536"},
        {"--handles-per-address 1000001", "cota-server: --handles-per-address needs a number from 0 to 1000000"},
        {"--clock-offset 1d", "cota-server: --clock-offset needs seconds, at most 400 days either way"},
        {"--clock-offset -34560001", "cota-server: --clock-offset needs seconds, at most 400 days either way"},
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
        // When `timeout` has to step in the status is 124, so a value accepted by mistake fails
        // here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << r.args;
    }
}
