// A replay keeps its recording's entries as their lines: the same entries,
// counts, cut and place as the entries themselves give.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runs/recording.h"
#include "runs/replayer.h"
#include "support.h"

namespace {


std::string write_temp(const std::string& text) {
    char name[] = "/tmp/cota-replaylines-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return "";
    std::ofstream(name, std::ios::binary) << text;
    close(fd);
    return name;
}

// The committed recordings, one cut in the middle of a move, one with
// Windows line ends, one quit and resumed, one with a daily and a from line.
std::vector<std::string> texts() {
    std::vector<std::string> out;
    const std::string dir = source_dir() + "/tests/data/recordings/";
    for (const char* f : {"rests.rec", "victory.rec", "early-death.rec", "v2-rests.rec", "v2-victory.rec",
                          "v2-early-death.rec"})
        out.push_back(read_file(dir + f));
    std::string v2 = read_file(dir + "v2-rests.rec");
    size_t half = v2.find("\nk ", v2.size() / 2);
    out.push_back(v2.substr(0, half + 1) + "k ^r\ns 77\nk z\n");
    std::string crlf;
    for (char c : v2.substr(0, half + 1)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    out.push_back(crlf);
    out.push_back("cota-recording 2\nargs cota\nname ab\ndaily 2026-12-21\ncursor 0\nlog 0 0\nfrom x.rec\n"
                  "s 5\nk ^r\nc 1 1 1 0000abcd\nend quit 1 0000abcd\nresume\nk z\nc 2 1 1 1234abcd\nk ^l\n");
    return out;
}

TEST(ReplayLines, HoldTheEntriesAsTheirLines) {
    for (const std::string& text : texts()) {
        std::string path = write_temp(text);
        ASSERT_FALSE(path.empty());
        recording::record entries, lines;
        ASSERT_EQ(recording::load(path, &entries), 0) << text.substr(0, 200);
        ASSERT_EQ(recording::load_lines(path, &lines), 0);
        unlink(path.c_str());
        EXPECT_TRUE(lines.entries.empty());
        EXPECT_EQ(lines.name, entries.name);
        EXPECT_EQ(lines.from, entries.from);
        EXPECT_EQ(lines.daily, entries.daily);
        EXPECT_EQ(lines.cut_last_line, entries.cut_last_line);
        std::string written;
        for (const recording::entry& e : entries.entries) written += recording::line(e, entries.version);
        EXPECT_EQ(lines.lines, written);
        // Each line read back is its entry.
        size_t pos = 0;
        for (const recording::entry& e : entries.entries) {
            recording::entry back;
            ASSERT_EQ(recording::read_entry(lines.lines, lines.version, &pos, &back), 0) << written.substr(pos, 40);
            EXPECT_EQ(recording::line(back, lines.version), recording::line(e, entries.version));
            EXPECT_EQ(back.kind, e.kind);
            EXPECT_EQ(back.token, e.token);
        }
        recording::entry past;
        EXPECT_EQ(recording::read_entry(lines.lines, lines.version, &pos, &past), 1);
        EXPECT_EQ(recording::line_count(lines), recording::line_count(entries));
        int m1, f1, l1, m2, f2, l2;
        recording::last_standing(entries, &m1, &f1, &l1);
        recording::last_standing(lines, &m2, &f2, &l2);
        EXPECT_EQ(std::vector<int>({m1, f1, l1}), std::vector<int>({m2, f2, l2}));
    }
}

// What the replayer makes of a record, from either form: its cut, counts and
// what it hands out.
struct played {
    int trimmed = 0;
    size_t entries = 0;
    long long bound = 0;
    std::vector<std::string> tokens;
    std::vector<unsigned> seeds;
    std::vector<std::string> used;
    bool operator==(const played& o) const {
        return trimmed == o.trimmed && entries == o.entries && bound == o.bound && tokens == o.tokens &&
               seeds == o.seeds && used == o.used;
    }
};

// The tokens up to the first check (version 2) or the last key (version 1).
played play(const recording::record& r) {
    played p;
    replayer::start(r);
    p.trimmed = replayer::trimmed();
    p.entries = replayer::entry_count();
    p.bound = replayer::pass_bound();
    for (unsigned s = replayer::next_seed(); s != 0; s = replayer::next_seed()) p.seeds.push_back(s);
    std::string token;
    for (int frame = 1; frame < 100000 && !replayer::ran_out(frame); frame++) {
        if (replayer::version() < 2) {
            token = replayer::token(frame);
        } else if (replayer::next_token(&token) >= 0 || token.empty()) {
            // A check comes next: a wrong one is refused and stays next.
            EXPECT_GE(replayer::moved(1, 0, 0, 0), 0);
            break;
        }
        if (!token.empty()) p.tokens.push_back(token);
    }
    for (const recording::entry& e : replayer::used_list()) p.used.push_back(recording::line(e, r.version));
    replayer::reset();
    return p;
}

TEST(ReplayLines, TheReplayerPlaysEitherFormAlike) {
    int trims = 0;
    for (const std::string& text : texts()) {
        std::string path = write_temp(text);
        recording::record entries, lines;
        ASSERT_EQ(recording::load(path, &entries), 0);
        ASSERT_EQ(recording::load_lines(path, &lines), 0);
        unlink(path.c_str());
        played a = play(entries), b = play(lines);
        EXPECT_TRUE(a == b) << text.substr(0, 200);
        recording::record cut = entries;
        EXPECT_EQ(a.trimmed, recording::trim_to_whole_move(&cut));
        EXPECT_EQ(a.entries, cut.entries.size());
        EXPECT_FALSE(a.tokens.empty());
        trims += a.trimmed > 0;
    }
    EXPECT_EQ(trims, 2);  // the cut one and the resumed one
}

}  // namespace
