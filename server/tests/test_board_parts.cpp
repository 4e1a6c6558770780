// The board's parts that need no server: the calendar of its days, the day
// made from a secret, handles and keys, the page's escaping, the rate limit,
// and the worker program against the game's own headless replay.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "board.h"
#include "boardday.h"
#include "floorlist.h"
#include "harness.h"
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "page.h"
#include "ratelimit.h"

namespace {

TEST(BoardParts, Days) {
    EXPECT_TRUE(boardday::good_date("2028-02-29"));
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "20261201", "", "2026-12-3x"})
        EXPECT_FALSE(boardday::good_date(bad)) << bad;
    EXPECT_EQ(boardday::day_before("2027-01-01"), "2026-12-31");
    EXPECT_EQ(boardday::day_before("2028-03-01"), "2028-02-29");
    EXPECT_EQ(boardday::closes("2026-12-31"), "2027-01-01T00:00:00Z");
    EXPECT_EQ(boardday::date_of(86400 * 365), "1971-01-01");
}

TEST(BoardParts, TheDayComesFromTheSecretAndTheDate) {
    boardday::day a = boardday::of("one secret of the board", "2026-12-21");
    EXPECT_EQ(a.name.size(), 8u);
    EXPECT_EQ(a.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_GE(a.seed, 1u);
    EXPECT_LT(a.seed, 0x80000000u);
    boardday::day same = boardday::of("one secret of the board", "2026-12-21");
    EXPECT_EQ(same.name, a.name);
    EXPECT_EQ(same.seed, a.seed);
    EXPECT_NE(boardday::of("another secret", "2026-12-21").name, a.name);
    EXPECT_NE(boardday::of("one secret of the board", "2026-12-22").name, a.name);
    // SHA-256 of "abc", the standard's own example.
    EXPECT_EQ(boardday::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(boardday::same("abc", "abc"));
    EXPECT_FALSE(boardday::same("abc", "abd"));
    EXPECT_FALSE(boardday::same("abc", "abcd"));
}

// A day whose dungeon cannot be walked to the Ash Tyrant is never given: the
// next candidate, from the date and the try's number, is taken instead.
TEST(BoardParts, TheDaySkipsANameWhoseDungeonIsSealed) {
    const std::string secret = "one secret of the board";
    // A board's day that was given: its floor 1 is sealed.
    EXPECT_EQ(walk::sealed_floor(boxmap::name_seed("rmj850on", nullptr)), 1);
    const struct {
        const char* date;
        std::vector<const char*> sealed;  // the candidates skipped, in order
        const char* name;
    } cases[] = {
        {"2026-12-21", {"s7ebwnd4"}, "ht7hf68o"},
        {"2026-12-22", {"vognmku8", "vca783w3"}, "jlcql02p"},
        {"2026-12-23", {}, "i579hvgh"},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k < c.sealed.size(); k++) {
            boardday::day skipped = boardday::candidate(secret, c.date, static_cast<int>(k));
            EXPECT_EQ(skipped.name, c.sealed[k]) << c.date;
            EXPECT_NE(walk::sealed_floor(boxmap::name_seed(skipped.name, nullptr)), 0) << c.date;
        }
        const int k = static_cast<int>(c.sealed.size());
        boardday::day want = boardday::candidate(secret, c.date, k), got = boardday::of(secret, c.date);
        EXPECT_EQ(want.name, c.name) << c.date;
        EXPECT_EQ(got.name, want.name) << c.date;
        EXPECT_EQ(got.seed, want.seed) << c.date;
        EXPECT_EQ(walk::sealed_floor(boxmap::name_seed(got.name, nullptr)), 0) << c.date;
    }
    EXPECT_NE(boardday::candidate(secret, "2026-12-21", 1).seed, boardday::candidate(secret, "2026-12-21", 0).seed);
}

TEST(BoardParts, HandlesKeysAndEscaping) {
    for (const char* good : {"a", "alice_99", "x-y", "abcdefghijklmnop"}) EXPECT_TRUE(board::good_handle(good)) << good;
    for (const char* bad : {"", "abcdefghijklmnopq", "Alice", "a b", "a'b", "<b>", "a;b", "a/b"})
        EXPECT_FALSE(board::good_handle(bad)) << bad;
    EXPECT_TRUE(board::good_key(std::string(64, 'f')));
    EXPECT_FALSE(board::good_key(std::string(64, 'F')));
    EXPECT_FALSE(board::good_key(std::string(65, 'a')));
    EXPECT_EQ(page::escape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(BoardParts, ARunStillBeingPlayedCanBeWatchedFromThePlayPages) {
    store::run live, dead;
    live.id = 7;
    live.handle = "ann";
    live.outcome = "stopped";
    dead.id = 8;
    dead.handle = "bob";
    dead.outcome = "died";
    const std::string watch7 = "<a href=\"/play/?watch=7\">watch</a>";
    const struct {
        bool site;
        const char* link;
        size_t links;
    } rows[] = {{true, "/play/?watch=7", 1}, {false, "/play/?watch=7", 0}, {true, "/play/?watch=8", 0}};
    for (const auto& row : rows) {
        std::string html = page::board("2027-01-04", {live, dead}, "2027-01-03", {}, row.site);
        size_t found = 0;
        for (size_t at = html.find(row.link); at != std::string::npos; at = html.find(row.link, at + 1)) found++;
        EXPECT_EQ(found, row.links) << row.link << (row.site ? " with the site" : "");
    }
    EXPECT_NE(page::board("2027-01-04", {live}, "2027-01-03", {}, true).find(watch7), std::string::npos);
}

TEST(BoardParts, RateLimitRefillsEvenly) {
    ratelimit::bucket_set* s = ratelimit::make(3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(ratelimit::take(s, "a"), 0);
    int wait = ratelimit::take(s, "a");
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 20);
    EXPECT_EQ(ratelimit::take(s, "b"), 0);  // another key has its own
    ratelimit::drop(s);
    ratelimit::bucket_set* none = ratelimit::make(0);
    EXPECT_EQ(ratelimit::take(none, "a"), 0);
    ratelimit::drop(none);
}

// What cota-verify ARGS prints for the recording at `path`.
std::string worker_says(const std::string& args, const std::string& path) {
    std::string cmd = "'" + harness::bin_dir() + "/cota-verify' " + args + " <'" + path + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}

// The worker's answer for a committed recording made a day's: what
// `cota --replay FILE --headless` says of it, in the worker's words.
TEST(BoardParts, TheWorkerAgreesWithTheGamesHeadlessReplay) {
    std::string dir = harness::make_folder("verify");
    std::ifstream in(std::string(COTA_SOURCE_DIR) + "/tests/data/recordings/v2-early-death.rec");
    std::ostringstream text;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        text << line << "\n";
        if (++n == 3) text << "daily 2026-12-21\n";
    }
    std::ofstream(dir + "/day.rec") << text.str();
    auto verify = [&](const std::string& name, const std::string& seed) {
        return worker_says("2026-12-21 " + name + " " + seed, dir + "/day.rec");
    };
    // tests/data/recordings/expected.tsv: died floor 1 level 1 moves 30.
    EXPECT_EQ(verify("doomed", "1766289013"), "ok died 1 1 30\n");
    EXPECT_EQ(verify("doomed", "1766289014"), "refused another start\n");
    EXPECT_EQ(verify("hero", "1766289013"), "refused another start\n");
    harness::remove_folder(dir);
}

// A sealed day: the worker takes each floor only as the board gives it, and
// names the floor a run cut at its ladder asks for.
TEST(BoardParts, TheWorkerChecksASealedDaysFloorsAndNamesTheOneAskedFor) {
    const std::string secret = "one secret of the board", date = "2027-01-04";
    floorlist::floors given, wrong;
    for (int floor = 2; floor <= 3; floor++) {
        boardday::floor_seeds f = boardday::floor_of(secret, date, floor);
        given.push_back({f.dungeon, f.clock});
        wrong.push_back({f.dungeon + 1, f.clock});
    }
    EXPECT_EQ(boardday::floor_of(secret, date, 2).dungeon, given[0].first) << "the same for every player";
    EXPECT_NE(boardday::floor_of(secret, "2027-01-05", 2).dungeon, given[0].first);
    const std::string text = harness::daily_recording("rogue", 1234, date, -1, 0, floorlist::text(given), true);
    ASSERT_NE(text.find("\nf 3 "), std::string::npos) << text.substr(0, 300);
    std::string dir = harness::make_folder("sealed");
    auto verify = [&](const std::string& body, const std::string& floors) {
        std::ofstream(dir + "/day.rec", std::ios::binary) << body;
        return worker_says(date + " rogue 1234" + (floors.empty() ? "" : " '" + floors + "'"), dir + "/day.rec");
    };
    const std::string cut = text.substr(0, text.find("\nf 3 ") + 1);
    struct {
        std::string body, floors, said;
    } cases[] = {
        {text, floorlist::text(given), "ok quit 3 "},
        {text, floorlist::text(wrong), "refused another start\n"},
        {text, floorlist::text({given[0]}), "refused another start\n"},  // a floor the board never gave
        {text, "", "refused another start\n"},                           // not the board's sealed day
        {cut, floorlist::text(given), "ok stopped 2 "},
    };
    for (const auto& c : cases) {
        std::string said = verify(c.body, c.floors);
        EXPECT_EQ(said.substr(0, c.said.size()), c.said) << c.floors;
    }
    // Cut as its last key took the ladder: it asks for floor 3.
    std::string said = verify(cut, floorlist::text(given));
    EXPECT_EQ(said.substr(said.size() - 9), " wants 3\n") << said;
    EXPECT_EQ(verify(text, floorlist::text(given)).find("wants"), std::string::npos);
    harness::remove_folder(dir);
}

}  // namespace
