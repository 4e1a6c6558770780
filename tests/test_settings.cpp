/*
 * Checks how the settings file is read and how the command line is parsed, by comparing the
 * resulting globals and the exact text on standard error with tables of rows. A settings row is
 * written to a fresh temporary file and loaded after the settings are put back to their defaults.
 * The rows then check that a bad line costs only itself: it is named by path and line number, and
 * the lines around it still count. The command line rows call the parser directly and tell apart
 * three results: 0 to go on, 1 when help or the version was printed, 2 for a usage error.
 * Settings, options and environment variables are shared by the whole process, so a test sets up
 * what it depends on before it looks.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/settings.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using testing::internal::GetCapturedStderr;

namespace {

// Makes a new file holding the text and returns its path; the caller removes it. The text goes
// through fputs, which stops at the first NUL, so a text with NUL bytes has to be written another
// way.
std::string write_file(const std::string& text) {
    // Named from the system's random bytes: under node every test process
    // draws the same mkstemp names, and the cases run side by side.
    std::random_device bytes;
    std::string name;
    int fd = -1;
    // O_EXCL makes open fail when the name is already taken, so a clash draws two new random
    // numbers instead of sharing a file with another test process.
    for (int tries = 0; tries < 100 && fd < 0; tries++) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "/tmp/cota-settings-%08x%08x", bytes(), bytes());
        name = buf;
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    }
    FILE* f = fdopen(fd, "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return name;
}

// Loads `text` as a settings file from the defaults: what standard error got,
// and `err` with the file's path for PATH, as it should read.
struct loaded {
    std::string err, want;
};
// Resets before loading, so that a row sees the defaults and not what the row before it set. The
// globals keep the loaded values after the return, for the caller to look at.
loaded load_text(const std::string& text, std::string err) {
    settings::reset();
    std::string path = write_file(text);
    CaptureStderr();
    settings::load(path);
    loaded out = {GetCapturedStderr(), err};
    // Replaces the first PATH each time round until none is left, since a row may expect several
    // messages. It ends because the path put in is lower case and so never contains PATH itself.
    for (size_t at; (at = out.want.find("PATH")) != std::string::npos;) out.want.replace(at, 4, path);
    std::remove(path.c_str());
    return out;
}

// The settings that are compared as one value, so a row also notices a setting it did not mean to
// change. The rows fill it by position: a new field has to go in the same place here, in now() and
// in DEFAULTS, and into the comparison too.
struct figures {
    int scale, fullscreen, confirm_quit, numpad_keys, vi_keys, record_runs, death_summary;
    bool operator==(const figures& o) const {
        return scale == o.scale && fullscreen == o.fullscreen && confirm_quit == o.confirm_quit &&
               numpad_keys == o.numpad_keys && vi_keys == o.vi_keys && record_runs == o.record_runs &&
               death_summary == o.death_summary;
    }
};

// Copies the live globals in the field order of figures.
figures now() {
    using namespace settings;
    return {scale, fullscreen, confirm_quit, numpad_keys, vi_keys, record_runs, death_summary};
}

// Only record_runs starts at 1. A scale of 0 means the file gave none, as the file itself may only
// say 1 to 8.
const figures DEFAULTS = {0, 0, 0, 0, 0, 1, 0};

}  // namespace

TEST(Settings, LinesGoodAndBad) {
    struct row {
        const char* text;
        figures want;
        const char* err;  // the whole standard error, with PATH for the file
    };
    // The first line is 310 characters long and starts with a good scale. The row expects scale to
    // stay 0, so an overlong line is dropped whole rather than cut and used, and vi_keys on the
    // next line is still read.
    const std::string long_line = "scale = 3 " + std::string(300, ' ') + "\nvi_keys = 1\n";
    // Bad lines are skipped one by one: after "scale = 9" the later "scale = 2" still counts. A
    // closed section header puts its name before the keys that follow, so scale under [video]
    // becomes the unknown key video.scale, while the unclosed "[video" opens no section and scale
    // = 2 is taken. A control byte in a value is shown as the text \x1b, so that the message
    // cannot send an escape sequence to the terminal.
    const row rows[] = {
        {"", DEFAULTS, ""},
        {"# only a comment\n\n   \n; another\n", DEFAULTS, ""},
        {"scale = 3\nfullscreen=1\n", {3, 1, 0, 0, 0, 1, 0}, ""},
        {"confirm_quit = 1\nnumpad_keys = 1\nvi_keys = 1\nrecord_runs = 0\ndeath_summary = 1\n",
         {0, 0, 1, 1, 1, 0, 1}, ""},
        {"scale = 9\nscale = 2\n", {2, 0, 0, 0, 0, 1, 0}, "PATH:1: bad value '9' for scale (1 to 8)\n"},
        {"fullscreen = yes\n", DEFAULTS, "PATH:1: bad value 'yes' for fullscreen (0 to 1)\n"},
        {"scale = 3x\n", DEFAULTS, "PATH:1: bad value '3x' for scale (1 to 8)\n"},
        {"# c\nloudness = 3\nvi_keys = 1\n", {0, 0, 0, 0, 1, 1, 0}, "PATH:2: unknown key 'loudness'\n"},
        {"scale 3\nvi_keys = 1\n", {0, 0, 0, 0, 1, 1, 0}, "PATH:1: no '=' in this line\n"},
        {"[video\nscale = 2\n", {2, 0, 0, 0, 0, 1, 0}, "PATH:1: no ']' in this line\n"},
        {"[video]\nscale = 2\n", DEFAULTS, "PATH:2: unknown key 'video.scale'\n"},
        {"scale = \x1b[2J\n", DEFAULTS, "PATH:1: bad value '\\x1b[2J' for scale (1 to 8)\n"},
        {long_line.c_str(), {0, 0, 0, 0, 1, 1, 0},
         "PATH:1: line too long\n"},
        // An indented line is a line of its own, after a comment and a blank too.
        {"death_summary = 1\n# c\n\n    record_runs = 0\n\tvi_keys = 1\n", {0, 0, 0, 0, 1, 0, 1}, ""},
        {"  [video]\n  scale = 2\n", DEFAULTS, "PATH:2: unknown key 'video.scale'\n"},
        // No "=" here: not a line the reader may glue to the one before.
        {"scale = 2\n   just words\n", {2, 0, 0, 0, 0, 1, 0}, "PATH:2: no '=' in this line\n"},
    };
    for (const row& r : rows) {
        loaded l = load_text(r.text, r.err);
        EXPECT_TRUE(now() == r.want) << r.text;
        EXPECT_EQ(l.err, l.want) << r.text;
    }
}

TEST(Settings, TheServerIsAnAddressAHostAndAPortAtMost) {
    // An IPv6 host stands in brackets, with or without a port, and a path may follow. 65535 is the
    // highest port taken.
    const char* const good[] = {"http://127.0.0.1:8080", "https://board.example.org", "http://[::1]:8080",
                                "http://[::1]", "http://host/board/", "http://a_b-c.d:1", "http://h:65535/x"};
    for (const char* url : good) {
        // Emptied by hand, so that the address found afterwards can only come from this load.
        settings::server.clear();
        loaded l = load_text(std::string("server = ") + url + "\n", "");
        EXPECT_EQ(l.err, l.want) << url;
        EXPECT_EQ(settings::server, url);
    }
    // The ports 0 and 65536 lie just outside the range at either end, and "h:" has a colon with no
    // port. Brackets are refused in the path, and so are a query and a user name.
    const char* const bad[] = {"http://[::1",   "http://[::1]x",    "http://[]:80",     "http://[::g]",
                               "http://h:",     "http://h:0",       "http://h:65536",   "http://h:8x",
                               "http://:80",    "http://",          "ftp://h",          "http://h/a[b]",
                               "http://h?q=1",  "http://u@h",       "http://h:123456"};
    for (const char* url : bad) {
        settings::server.clear();
        loaded l = load_text(std::string("handle = ann\nserver = ") + url + "\n",
                             std::string("PATH:2: bad value '") + url +
                                 "' for server (http://HOST[:PORT] or https://...)\n");
        EXPECT_EQ(l.err, l.want) << url;
        EXPECT_EQ(settings::server, "") << url;
        EXPECT_EQ(settings::handle, "ann") << "the rest is read";
    }
    // Leaves neither the last address nor the handle behind for later tests in the same process.
    settings::server.clear();
    settings::handle.clear();
}

TEST(Settings, TheVolumeAndTheHints) {
    // A value out of range leaves the default in place and is not moved to the nearest limit:
    // volume = 11 gives 6, not 10.
    const struct {
        const char* text;
        int volume, hints;
        const char* err;
    } rows[] = {
        {"", 6, 0, ""},
        {"volume = 0\nhints = 1\n", 0, 1, ""},
        {"volume = 10\n", 10, 0, ""},
        {"volume = 11\n", 6, 0, "PATH:1: bad value '11' for volume (0 to 10)\n"},
        {"hints = 2\n", 6, 0, "PATH:1: bad value '2' for hints (0 to 1)\n"},
    };
    for (const auto& r : rows) {
        loaded l = load_text(r.text, r.err);
        EXPECT_EQ(settings::volume, r.volume) << r.text;
        EXPECT_EQ(settings::hints, r.hints) << r.text;
        EXPECT_EQ(l.err, l.want) << r.text;
    }
}

// Bytes no editor shows: a NUL hides nothing after it, and the lines after
// it keep their numbers.
TEST(Settings, NulBytesAndNoiseAreNamedAndCapped) {
    struct row {
        // A std::string and not a char pointer, because the text has to carry its length past a
        // NUL.
        std::string text;
        figures want;
        std::string err;
    };
    std::string noise;
    for (int i = 0; i < 40; i++) noise += "junk " + std::to_string(i) + "\n";
    // The explicit lengths keep the bytes after the NUL. The first text is cut at 19, just before
    // its last newline, so it also shows that an unfinished last line is read. In the second,
    // scale = 4 stands after the NUL on the same line and is not taken, because the whole line is
    // refused.
    const row rows[] = {
        {std::string("ab\0cd = 1\nscale = 4\n", 19), {4, 0, 0, 0, 0, 1, 0}, "PATH:1: a NUL byte in this line\n"},
        {std::string("x\0 scale = 4\nvi_keys = 7\n", 25), DEFAULTS,
         "PATH:1: a NUL byte in this line\nPATH:2: bad value '7' for vi_keys (0 to 1)\n"},
        {noise + "scale = 3\n", {3, 0, 0, 0, 0, 1, 0},
         "PATH:1: no '=' in this line\nPATH:2: no '=' in this line\nPATH:3: no '=' in this line\n"
         "PATH:4: no '=' in this line\nPATH:5: no '=' in this line\nPATH: and 35 more bad lines, skipped\n"},
    };
    for (const row& r : rows) {
        settings::reset();
        // Called only for a fresh name; the file is then written again with fwrite, which goes by
        // the length and so gets past the NUL bytes.
        std::string path = write_file("");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(r.text.data(), 1, r.text.size(), f);
        std::fclose(f);
        CaptureStderr();
        settings::load(path);
        std::string want = r.err;
        for (size_t at; (at = want.find("PATH")) != std::string::npos;) want.replace(at, 4, path);
        EXPECT_EQ(GetCapturedStderr(), want);
        EXPECT_TRUE(now() == r.want);
        std::remove(path.c_str());
    }
}

// What lies on the way to the file: one line each, and the game goes on.
TEST(Settings, AFileThatCannotBeReadIsOneLine) {
    char tmpl[] = "/tmp/cota-settings-dir-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string file = dir + "/file";
    // A plain file, used below as if it were a folder on the way to the settings.
    std::fclose(std::fopen(file.c_str(), "w"));
    // A link that points to itself, so following it never arrives and the system gives up with an
    // error.
    ASSERT_EQ(symlink((dir + "/loop").c_str(), (dir + "/loop").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/folder.ini").c_str(), 0755), 0);
    std::string big = dir + "/big.ini";
    FILE* f = std::fopen(big.c_str(), "w");
    // Blank lines are valid settings text, so the size is the only thing that can be wrong with
    // this file.
    for (int i = 0; i < 70000; i++) std::fputc('\n', f);
    std::fclose(f);
    // Line number 0 stands for the file as a whole, as no line of it was read. /dev/zero has no
    // end, so it must be turned away by its kind before anything tries to read it through.
    const std::pair<std::string, std::string> rows[] = {
        {file + "/cota/settings.ini", ":0: Not a directory\n"},
        {dir + "/loop/settings.ini", ":0: Too many levels of symbolic links\n"},
        {dir + "/folder.ini", ":0: not a regular file\n"},
        {"/dev/zero", ":0: not a regular file\n"},
        {big, ":0: larger than 64 kB (70000 bytes)\n"},
    };
    for (const auto& r : rows) {
        settings::reset();
        CaptureStderr();
        EXPECT_EQ(settings::load(r.first), 1);
        EXPECT_EQ(GetCapturedStderr(), r.first + r.second);
        EXPECT_TRUE(now() == DEFAULTS);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Each row of the table is read, put back and listed by --help alike: a new
// row needs nothing else.
TEST(Settings, EveryRowIsReadResetAndListed) {
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(settings::COUNT, 0);
    const std::string help = options::help_text();
    for (int i = 0; i < settings::COUNT; i++) {
        const settings::setting& k = settings::TABLE[i];
        const std::string name = k.name;
        // Both limits are themselves allowed values.
        for (int v : {k.lo, k.hi}) {
            settings::reset();
            std::string path = write_file(name + " = " + std::to_string(v) + "\n");
            CaptureStderr();
            EXPECT_EQ(settings::load(path), 0) << name << " " << v;
            EXPECT_EQ(GetCapturedStderr(), "");
            EXPECT_EQ(*k.value, v) << name;
            settings::reset();
            EXPECT_EQ(*k.value, k.fallback) << name;
            std::remove(path.c_str());
        }
        // One step outside each limit: the load reports a bad line and the value stays at its
        // fallback.
        for (int v : {k.lo - 1, k.hi + 1}) {
            settings::reset();
            std::string path = write_file(name + " = " + std::to_string(v) + "\n");
            CaptureStderr();
            EXPECT_EQ(settings::load(path), 1) << name << " " << v;
            int count = 0;
            const char* const* words = settings::value_words(k, &count);
            std::string range = std::to_string(k.lo) + " to " + std::to_string(k.hi);
            // A setting of words lists its words where the others give a range, as in "auto,
            // default or software". This builds the text from exactly three words.
            if (words) range = std::string(words[0]) + ", " + words[1] + " or " + words[2];
            EXPECT_EQ(GetCapturedStderr(), path + ":1: bad value '" + std::to_string(v) + "' for " + name + " (" +
                                               range + ")\n");
            EXPECT_EQ(*k.value, k.fallback) << name;
            std::remove(path.c_str());
        }
        // The newline, the indent and the " = " tie the match to the start of a settings line, so
        // a name that also appears elsewhere in the help does not count.
        size_t at = help.find("\n  " + name + " = ");
        ASSERT_NE(at, std::string::npos) << name;
        // Searching from at + 1 steps over the newline that began the match; otherwise the end
        // would be found at the start and the line would come out empty.
        size_t end = help.find('\n', at + 1);
        EXPECT_NE(help.substr(at, end - at).find(k.help), std::string::npos) << name;
    }
    settings::reset();
    EXPECT_TRUE(now() == DEFAULTS);
}

// A setting of words takes each of its words for its value; any other word
// is a bad line that names them.
TEST(Settings, TheRendererIsOneOfItsWords) {
    // The words are matched with their case: "Software" is refused although "software" is taken.
    // An empty last field means that the line is good and that load returns 0.
    const struct {
        const char* line;
        int value;
        const char* said;
    } rows[] = {
        {"renderer = auto\n", settings::RENDERER_AUTO, ""},
        {"renderer = default\n", settings::RENDERER_DEFAULT, ""},
        {"renderer = software\n", settings::RENDERER_SOFTWARE, ""},
        {"renderer = opengl\n", settings::RENDERER_AUTO, ":1: bad value 'opengl' for renderer (auto, default or software)\n"},
        {"renderer = Software\n", settings::RENDERER_AUTO, ":1: bad value 'Software' for renderer (auto, default or software)\n"},
    };
    for (const auto& r : rows) {
        settings::reset();
        std::string path = write_file(r.line);
        CaptureStderr();
        EXPECT_EQ(settings::load(path), r.said[0] ? 1 : 0) << r.line;
        EXPECT_EQ(GetCapturedStderr(), r.said[0] ? path + r.said : "") << r.line;
        EXPECT_EQ(settings::renderer, r.value) << r.line;
        std::remove(path.c_str());
    }
    settings::reset();
}

TEST(Settings, MissingFileIsNoErrorAndPathsFollowXdg) {
    settings::reset();
    CaptureStderr();
    // A file that does not exist gives 0 and no message, unlike one that exists but cannot be
    // read, which gives 1.
    EXPECT_EQ(settings::load("/nonexistent/cota/settings.ini"), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(now() == DEFAULTS);

    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(settings::config_path(), "/tmp/cfg/cota/settings.ini");
    EXPECT_EQ(settings::data_dir(), "/tmp/data/cota");
    setenv("HOME", "/home/p", 1);
    // An XDG folder that is empty or relative counts as not set, and the path is built from HOME
    // instead.
    for (const char* unset : {"", "relative/dir"}) {
        setenv("XDG_CONFIG_HOME", unset, 1);
        setenv("XDG_DATA_HOME", unset, 1);
        EXPECT_EQ(settings::config_path(), "/home/p/.config/cota/settings.ini");
        EXPECT_EQ(settings::data_dir(), "/home/p/.local/share/cota");
    }
    EXPECT_EQ(settings::data_dir_problem(), "");
    // Nowhere to keep files: no folder is made, and one short line says why.
    struct row {
        const char *home, *data, *why;
    };
    // This path has 2105 bytes, and its one folder name is over 255 bytes as well. The row expects
    // the message about the whole path, so that check comes first.
    const std::string deep = "/tmp/" + std::string(2100, 'd');
    // One byte over the limit for a folder name, in a path of only 261 bytes, so the other limit
    // plays no part.
    const std::string wide = "/tmp/" + std::string(256, 'w');
    const row rows[] = {
        {"relhome", "", "HOME is not an absolute path"},
        {"", "", "HOME is not set"},
        {"/home/p", deep.c_str(), "the data folder's path is longer than 2048 bytes"},
        {"/home/p", wide.c_str(), "a folder name in the data folder's path is longer than 255 bytes"},
    };
    for (const row& r : rows) {
        setenv("HOME", r.home, 1);
        setenv("XDG_DATA_HOME", r.data, 1);
        setenv("XDG_CONFIG_HOME", "", 1);
        EXPECT_EQ(settings::data_dir(), "") << r.why;
        EXPECT_EQ(settings::data_dir_problem(), r.why);
    }
    // XDG_CONFIG_HOME is still empty from the loop, so only the relative HOME is left to build on
    // and there is no settings path at all.
    setenv("HOME", "relhome", 1);
    EXPECT_EQ(settings::config_path(), "");
}

TEST(Options, ParseTable) {
    struct row {
        std::vector<const char*> words;
        int rc, scale, fullscreen, speed, headless;
        const char* replay;
        // The default lets the rows that expect no warning leave this field out.
        const char* warned = "";  // what a good command line says on standard error
    };
    // An unknown word with one dash or none is only warned about and the result stays 0, while an
    // unknown word with two dashes is a usage error. Without options the scale is 0, for not
    // given, and the speed is 1.
    const row rows[] = {
        {{"cota"}, 0, 0, 0, 1, 0, ""},
        {{"cota", "power5", "level5"}, 0, 0, 0, 1, 0, ""},
        {{"cota", "power5", "level5", "-x"}, 0, 0, 0, 1, 0, "", "cota: unknown word '-x'\n"},
        {{"cota", "power6", "--scale", "2", "power50"}, 0, 2, 0, 1, 0, "",
         "cota: unknown word 'power6'\ncota: unknown word 'power50'\n"},
        {{"cota", "--scale", "3", "--fullscreen"}, 0, 3, 1, 1, 0, ""},
        {{"cota", "--replay", "a.rec", "--speed", "32", "--headless"}, 0, 0, 0, 32, 1, "a.rec"},
        {{"cota", "--scale", "9"}, 2, 0, 0, 1, 0, ""},
        {{"cota", "--scale"}, 2, 0, 0, 1, 0, ""},
        {{"cota", "--speed", "0"}, 2, 0, 0, 1, 0, ""},
        {{"cota", "--replay"}, 2, 0, 0, 1, 0, ""},
        {{"cota", "--headless"}, 2, 0, 0, 1, 0, ""},
        {{"cota", "--power5"}, 2, 0, 0, 1, 0, ""},
    };
    for (const row& r : rows) {
        std::vector<char*> argv;
        for (const char* w : r.words) argv.push_back(const_cast<char*>(w));
        CaptureStderr();
        int rc = options::parse(static_cast<int>(argv.size()), argv.data());
        std::string err = GetCapturedStderr();
        EXPECT_EQ(rc, r.rc) << r.words.back();
        if (rc != 0) {
            EXPECT_NE(err, "");
            // After a usage error the options are not compared, so the numbers in those rows are
            // only fillers.
            continue;
        }
        EXPECT_EQ(err, r.warned);
        // Nothing resets the options between rows. The --replay row expects scale 0 and fullscreen
        // 0 right after a row that set 3 and 1, so parse itself has to start from the defaults.
        EXPECT_EQ(options::scale, r.scale);
        EXPECT_EQ(options::fullscreen, r.fullscreen);
        EXPECT_EQ(options::speed, r.speed);
        EXPECT_EQ(options::headless, r.headless);
        EXPECT_EQ(options::replay, r.replay);
    }
}

TEST(Options, EachUsageErrorSaysWhatWasWrongThenTheUsageLine) {
    struct row {
        std::vector<const char*> words;
        int rc;
        const char* first;  // the first line on standard error; "" none
    };
    // Words are taken from left to right and the first one that settles the matter wins: "--help
    // --bogus" gives 1, but "--scale 9 --help" gives 2. An option that needs a value takes the
    // next word even if it looks like an option, so "--scale --fullscreen" complains about the
    // number. What needs --replay is judged after all the words, so --headless may come before it.
    const row rows[] = {
        {{"--bogus"}, 2, "cota: unknown option '--bogus'"},
        {{"--"}, 2, "cota: unknown option '--'"},
        {{"--power5"}, 2, "cota: unknown option '--power5'"},
        {{"--scale=2"}, 2, "cota: unknown option '--scale=2'"},
        {{"--bad\x1b[2J"}, 2, "cota: unknown option '--bad\\x1b[2J'"},
        {{"--scale"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--scale", "9"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--scale", "0"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--scale", "two"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--scale", "--fullscreen"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--replay"}, 2, "cota: --replay needs a file name"},
        {{"--replay", ""}, 2, "cota: --replay needs a file name"},
        {{"--replay", "a.rec", "--speed"}, 2, "cota: --speed needs a number from 1 to 32"},
        {{"--replay", "a.rec", "--speed", "33"}, 2, "cota: --speed needs a number from 1 to 32"},
        {{"--speed", "8"}, 2, "cota: --speed needs --replay"},
        {{"--headless"}, 2, "cota: --headless needs --replay"},
        {{"--headless", "--speed", "2"}, 2, "cota: --headless needs --replay"},
        {{"--scale", "9", "--help"}, 2, "cota: --scale needs a number from 1 to 8"},
        {{"--help", "--bogus"}, 1, ""},
        {{"-h"}, 1, ""},
        {{"--version"}, 1, ""},
        {{"--headless", "--replay", "a.rec"}, 0, ""},
        {{"--follow"}, 2, "cota: --follow needs --replay"},
        {{"--replay", "a.rec", "--follow", "--headless"}, 2, "cota: --follow needs the window: it goes without --headless"},
        {{"--follow", "--replay", "a.rec", "--speed", "4"}, 0, ""},
        {{"-x"}, 0, "cota: unknown word '-x'"},
    };
    const std::string usage = "usage: cota [--scale N]";
    for (const row& r : rows) {
        std::vector<char*> argv = {const_cast<char*>("cota")};
        for (const char* w : r.words) argv.push_back(const_cast<char*>(w));
        CaptureStdout();
        CaptureStderr();
        int rc = options::parse(static_cast<int>(argv.size()), argv.data());
        std::string err = GetCapturedStderr();
        std::string out = GetCapturedStdout();
        std::string what = r.words[0];
        EXPECT_EQ(rc, r.rc) << what;
        // With nothing on standard error find gives npos, the whole empty string is taken, and it
        // matches the "" of a row that expects no message.
        EXPECT_EQ(err.substr(0, err.find('\n')), r.first) << what;
        if (rc == 2) {
            // Then the usage line, and nothing else.
            std::string second = err.substr(err.find('\n') + 1);
            EXPECT_EQ(second.rfind(usage, 0), 0u) << what << ": " << second;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        }
        // Help and version go to standard output, as an answer that was asked for and not an
        // error.
        if (rc == 1) {
            EXPECT_NE(out, "") << what;
        }
    }
    // -h is --help.
    std::vector<char*> h = {const_cast<char*>("cota"), const_cast<char*>("-h")};
    CaptureStdout();
    options::parse(2, h.data());
    EXPECT_EQ(GetCapturedStdout(), options::help_text());
}

TEST(Options, TheWordsOfACommandLine) {
    using words = std::vector<std::string>;
    struct row {
        words args, want;
    };
    // The value of an option is skipped with it, so the power5 after --replay is a file name and
    // only level5 is left. Unknown words are kept, and -h does not end the search as it does in
    // parse: the "a" after it is still returned. An empty list, without even a program name, gives
    // an empty result.
    const row rows[] = {
        {{"cota"}, {}},
        {{}, {}},
        {{"cota", "power5", "level5"}, {"power5", "level5"}},
        {{"cota", "--scale", "2", "--fullscreen", "--runs"}, {}},
        {{"cota", "--replay", "power5", "--speed", "3", "level5"}, {"level5"}},
        {{"cota", "power6", "-x"}, {"power6", "-x"}},
        {{"cota", "-h", "--bogus", "a"}, {"a"}},
    };
    for (const row& r : rows) EXPECT_EQ(options::words_of(r.args), r.want) << r.args.size();
    // The match is exact, in length and in case.
    EXPECT_TRUE(options::is_game_word("power5"));
    EXPECT_TRUE(options::is_game_word("level5"));
    EXPECT_FALSE(options::is_game_word("power50"));
    EXPECT_FALSE(options::is_game_word("Level5"));
}

TEST(Options, HelpNamesTheOptionsWordsKeysAndSettings) {
    // Set before the help is built, because the help shows the path of the settings file in use.
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    std::string help = options::help_text();
    for (const char* word : {"--scale N", "--fullscreen", "--replay FILE", "--speed N", "--headless", "--follow", "--runs",
                             "--help", "--version", "power5", "level5", "F1", "F11", "Tab", "F2",
                             "/tmp/cfg/cota/settings.ini", "scale =", "fullscreen =", "confirm_quit =",
                             "numpad_keys =", "vi_keys ="})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // rfind from position 0 can only match at the very start, so this asks whether the help begins
    // with the usage line.
    EXPECT_EQ(help.rfind("usage: cota ", 0), 0u);
}
