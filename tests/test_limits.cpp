// Each limit on what the game reads, at the limit and one past it: the
// shared open of kept files, a line of one, a settings file, a recording's
// entries and moves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "runs/recording.h"
#include "shell/keptfile.h"
#include "shell/settings.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Gives a test a scratch directory of its own, made before the body and removed with everything in
// it afterwards.
class Limits : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/cota-limits-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A file of `bytes` bytes, every line of it a comment of `line` bytes
    // with its newline.
    std::string file_of(long long bytes, size_t line = 64) {
        // The name comes from the size alone, so a second call with the same `bytes` overwrites
        // the first file, whatever its `line`.
        std::string path = dir + "/f" + std::to_string(bytes);
        FILE* f = std::fopen(path.c_str(), "w");
        // `line` must be at least 2, for the # and the newline; below that the unsigned
        // subtraction wraps.
        std::string comment = "#" + std::string(line - 2, 'x') + "\n";
        long long left = bytes;
        // Whole lines go first, then one shorter line makes up the exact size: 100 bytes are one
        // line of 64 and one of 36, that is 35 # and a newline. For 1 byte only the newline is
        // written.
        for (; left >= static_cast<long long>(comment.size()); left -= comment.size()) std::fputs(comment.c_str(), f);
        if (left > 0) std::fputs((std::string(static_cast<size_t>(left) - 1, '#') + "\n").c_str(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(Limits, AKeptFileOfTheLimitOpensAndOneByteMoreDoesNot) {
    for (long long limit : {1LL, 100LL, 64LL * 1024, 4LL * 1024 * 1024}) {
        int fd = -1;
        std::string why;
        ASSERT_EQ(keptfile::open_read(file_of(limit), limit, &fd, &why), 0) << limit << ": " << why;
        close(fd);
        EXPECT_EQ(keptfile::open_read(file_of(limit + 1), limit, &fd, &why), 1) << limit;
        // rfind from position 0 can match only at the very start, so this tests a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(why.rfind("larger than " + keptfile::size_text(limit), 0), 0u) << why;
    }
}

TEST_F(Limits, ALineOfTheLongestIsReadAndOneByteMoreIsTooLong) {
    const size_t most = keptfile::lines::MAX_LINE;
    for (size_t length : {most, most + 1}) {
        // The extra 1 is the newline, which MAX_LINE does not count. Two such lines fill the file
        // exactly, with no short line left over.
        std::string path = file_of(static_cast<long long>(length + 1) * 2, length + 1);
        int fd = -1;
        std::string why, line;
        ASSERT_EQ(keptfile::open_read(path, 1 << 20, &fd, &why), 0) << why;
        keptfile::lines in;
        in.fd = fd;
        for (int n = 0; n < 2; n++) {
            int got = keptfile::next(in, &line);
            if (length == most) {
                EXPECT_EQ(got, keptfile::LINE) << n;
                EXPECT_EQ(line.size(), most);
            } else {
                EXPECT_EQ(got, keptfile::TOO_LONG) << n;  // and the next is read on
            }
        }
        // DONE after two calls shows that an overlong line counts once and is not handed out in
        // pieces.
        EXPECT_EQ(keptfile::next(in, &line), keptfile::DONE);
        close(fd);
    }
}

TEST_F(Limits, ASettingsFileOfTheLimitIsReadAndOneByteMoreIsNot) {
    // Both files hold nothing but comments, so size is the only ground for refusal. The message
    // expected below pins FILE_LIMIT at 65536, one less than 65537.
    std::string at = file_of(settings::FILE_LIMIT), past = file_of(settings::FILE_LIMIT + 1);
    settings::reset();
    CaptureStderr();
    EXPECT_EQ(settings::load(at), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    CaptureStderr();
    EXPECT_EQ(settings::load(past), 1);
    EXPECT_EQ(GetCapturedStderr(), past + ":0: larger than 64 kB (65537 bytes)\n");
    settings::reset();
}

TEST(RecordingLimits, TheMostEntriesAndTheLastMoveAreTakenAndOneMoreIsNot) {
    const std::string head = "cota-recording 2\nargs cota\nname hero\ncursor 0\nlog 0 0\n";
    auto keys = [&](int n) {
        std::string text = head;
        // An entry "k z\n" is 4 bytes, so 250000 of them need 1000000 bytes beyond the head.
        text.reserve(head.size() + 4 * static_cast<size_t>(n));
        for (int i = 0; i < n; i++) text += "k z\n";
        return text;
    };
    const std::string last = std::to_string(recording::MOVE_MAX), past = std::to_string(recording::MOVE_MAX + 1);
    const std::string check = "c " + last + " 1 1 00000000\n";
    // The expected texts spell the limits out, so changing ENTRIES_MAX or MOVE_MAX means changing
    // these rows too.
    const struct {
        const char* what;
        std::string text;
        const char* said;  // "" when it is read
    } rows[] = {
        {"the most entries", keys(recording::ENTRIES_MAX), ""},
        {"one entry more", keys(recording::ENTRIES_MAX + 1), "more than 250000"},
        {"a check at the last move", head + check, ""},
        {"a check one move past it", head + "c " + past + " 1 1 00000000\n", "is past 10000000"},
        {"an end at the last move", head + check + "end quit " + last + " 00000000\n", ""},
        {"an end one move past it", head + check + "end quit " + past + " 00000000\n", "bad move"},
    };
    for (const auto& r : rows) {
        recording::record rec;
        CaptureStderr();
        int got = recording::parse(r.text, "F", &rec);
        std::string said = GetCapturedStderr();
        // A refusal returns 2 and must contain the row's text; an accepted recording returns 0 and
        // prints nothing.
        EXPECT_EQ(got, *r.said ? 2 : 0) << r.what << ": " << said;
        if (*r.said) {
            EXPECT_NE(said.find(r.said), std::string::npos) << r.what << ": " << said;
        } else {
            EXPECT_EQ(said, "") << r.what;
        }
    }
}

}  // namespace
