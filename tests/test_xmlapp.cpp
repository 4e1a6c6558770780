/*
 * Checks how app.xml is located, vetted and read. Most tests hand XML text to read_text, which
 * writes it to a temporary file and passes the path to read_file; that calls xmlapp::loadfile with
 * both output streams captured and returns the result and the texts in a Read. The parsed values
 * do not come back that way: they stay in the xmlapp globals width, height, images and appdata
 * until the next load, so a test must look at them before it reads again. The path, integer and
 * nesting helpers are also called directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "shell/get_bin_path.h"
#include "support.h"
#include "shell/xmlapp.h"
#include "shell/xmlapp_internal.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// A list and not a map: order matters in the comparisons, and a name may repeat, as "words" does
// in the application data.
typedef std::vector<std::pair<std::string, std::string>> pairs;

std::string write_temp(const std::string& name, const std::string& text) {
    // Per process: ctest runs the cases of this file side by side.
    std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the path is returned.
    std::ofstream(path) << text;
    return path;
}

// What one load gave: result is 0 for success and 1 for failure, out and err are the captured
// texts.
struct Read {
    int result;
    std::string out;
    std::string err;
};

// googletest allows one capture per stream at a time, so both are started just before the load and
// ended right after it. A load inside another capture of the same stream would abort the test.
Read read_file(const std::string& path, const std::string& base) {
    CaptureStdout();
    CaptureStderr();
    int r = xmlapp::loadfile(path, base);
    std::string out = GetCapturedStdout();
    return {r, out, GetCapturedStderr()};
}

// The file is gone when this returns, and its name is the same on each call, so reads within one
// process must follow one another. The base "/b/" is merely a prefix for image paths.
Read read_text(const std::string& xml) {
    std::string path = write_temp("cota_app.xml", xml);
    Read r = read_file(path, "/b/");
    std::remove(path.c_str());
    return r;
}

}  // namespace

// "/opt/game/bin/run" is first cut to "/opt/game/bin/", and because that ends in "/bin/" the last
// folder is dropped too, giving "/opt/game/". A path without a forward slash gives an empty base,
// and backslashes do not count as separators.
TEST(BasePath, CutsAfterTheLastSlashAndClimbsOutOfBin) {
    const struct {
        const char* bin;
        const char* base;
    } cases[] = {
        {"/opt/game/bin/run", "/opt/game/"},
        {"/opt/game/run", "/opt/game/"},
        {"/bin/run", "/"},
        {"/srv/x/bin/game", "/srv/x/"},
        {"/srv/x/game", "/srv/x/"},
        {"C:\\games\\run.exe", ""},
        {"run", ""},
        {"bin/run", "bin/"},               // too short to be ".../bin/"
        {"/opt/cabin/run", "/opt/cabin/"},  // "bin" must be the whole name
        {"/opt/bin/x/run", "/opt/bin/x/"},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlapp::base_path_of(c.bin), c.base) << c.bin;
}

TEST(BasePath, FoundFromTheRunningExecutable) {
    std::string bin = game::get_bin_path();
    // Must hold before the next lines, which index the first character and search for the last
    // slash.
    ASSERT_FALSE(bin.empty());
    EXPECT_EQ(bin[0], '/');
    EXPECT_EQ(bin.substr(bin.rfind('/')), "/test_xmlapp");
    // The test runs from <build>/bin, so the file is looked for in <build>/.
    std::string base = xmlapp::get_base_path();
    // Checked in reverse: putting the folder and the name back must rebuild the executable's path
    // exactly, so nothing but "bin/" was dropped.
    EXPECT_EQ(base + "bin/test_xmlapp", bin);
}

TEST(AppFile, TheShippedFileListsTheThreeImages) {
    Read r;
    CaptureStdout();
    CaptureStderr();
    // loadapp takes no path and finds the file itself, so read_file cannot be used and the capture
    // is written out here.
    r.result = xmlapp::loadapp();
    r.out = GetCapturedStdout();
    r.err = GetCapturedStderr();
    ASSERT_EQ(r.result, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(xmlapp::width, 320);
    EXPECT_EQ(xmlapp::height, 240);
    std::string base = xmlapp::get_base_path();
    EXPECT_EQ(xmlapp::images, (pairs{{"qbfont", base + "font.png"},
                                     {"images", base + "sprites.png"},
                                     {"crown", base + "crown.png"}}));
    EXPECT_EQ(r.out, "width: 320, height: 240\nloaded image data: 3 entries\nloaded appdata: 0 entries\n");
}

TEST(AppFile, ReadsEveryPartOfAFullFile) {
    // The base folder need not exist: the loader joins it to each src and does not open the
    // images.
    Read r = read_file(source_dir() + "/tests/data/shell/full.xml", "/games/cota/");
    ASSERT_EQ(r.result, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // "400px" reads 400; only the first screen counts.
    EXPECT_EQ(xmlapp::width, 400);
    EXPECT_EQ(xmlapp::height, 300);
    // Images only as direct children; a missing or empty name falls back to src.
    EXPECT_EQ(xmlapp::images, (pairs{{"qbfont", "/games/cota/font.png"},
                                     {"sheet.png", "/games/cota/sheet.png"},
                                     {"crown.png", "/games/cota/crown.png"}}));
    // Empty entries count; white space condensed as TinyXML does by default.
    EXPECT_EQ(xmlapp::appdata,
              (pairs{{"words", "first entry"}, {"words", ""}, {"words", "third"}, {"", "nameless"}}));
    EXPECT_EQ(r.out, "width: 400, height: 300\nloaded image data: 3 entries\nloaded appdata: 4 entries\n");
}

// The screen is the one required part; a file with neither images nor data still loads.
TEST(AppFile, AFileWithoutImagesIsValid) {
    Read r = read_text("<app><screen width='8' height='9'/></app>");
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(xmlapp::images.empty());
    EXPECT_NE(r.out.find("loaded image data: 0 entries\n"), std::string::npos);
}

TEST(AppFile, ARereadStartsFromNothing) {
    // Leaves three images and four data entries in the globals, so that there is something to
    // clear.
    ASSERT_EQ(read_file(source_dir() + "/tests/data/shell/full.xml", "/x/").result, 0);
    // A height of 0 fails before the images are read. The lists must be empty all the same, which
    // shows that a load clears them at its start and not just when it succeeds.
    Read r = read_text("<app><screen width='8' height='0'/><img src='a.png'/></app>");
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(xmlapp::images.empty());
    EXPECT_TRUE(xmlapp::appdata.empty());
}

TEST(AppFile, EveryFailureIsReportedOnceAndStopsTheRead) {
    const std::string bad_screen =
        "error: in XML tag [app > screen]\n\tscreen tag must have 'width' & 'height' attributes\n";
    const std::string not_unique =
        "error: image 'src' (and 'name', if included) attributes must be unique\n";
    // An image is compared with those accepted before it, so in the duplicate rows the first stays
    // and the second is refused, leaving 1. An image without a name goes by its src, which is why
    // the name 'a.png' clashes with an earlier src 'a.png'.
    const struct {
        const char* what;
        const char* xml;
        std::string err;
        size_t images_left;  // entries read before the failure stay listed
    } cases[] = {
        {"no app root", "<game><screen width='1' height='1'/></game>", "error: missing XML root: app\n", 0},
        {"no screen", "<app><img src='a.png'/></app>", "error: missing XML tag: [app > screen]\n", 0},
        {"width not a number", "<app><screen width='abc' height='240'/></app>", bad_screen, 0},
        {"height missing", "<app><screen width='320'/></app>", bad_screen, 0},
        {"width zero", "<app><screen width='0' height='240'/></app>", bad_screen, 0},
        {"height negative", "<app><screen width='320' height='-2'/></app>", bad_screen, 0},
        {"screen nested", "<app><data><screen width='1' height='1'/></data></app>",
         "error: missing XML tag: [app > screen]\n", 0},
        {"img without src", "<app><screen width='1' height='1'/><img src='a.png'/><img name='b'/></app>",
         "error: image tag must have attribute src\n", 1},
        {"img with empty src", "<app><screen width='1' height='1'/><img src='' name='b'/></app>",
         "error: image tag must have attribute src\n", 0},
        {"same src, no names", "<app><screen width='1' height='1'/><img src='a.png'/><img src='a.png'/></app>",
         not_unique, 1},
        {"same src, other names",
         "<app><screen width='1' height='1'/><img src='a.png' name='x'/><img src='a.png' name='y'/></app>",
         not_unique, 1},
        {"name equals an earlier src",
         "<app><screen width='1' height='1'/><img src='a.png'/><img src='b.png' name='a.png'/></app>",
         not_unique, 1},
        {"same name", "<app><screen width='1' height='1'/><img src='a.png' name='n'/><img src='b.png' name='n'/></app>",
         not_unique, 1},
    };
    for (const auto& c : cases) {
        Read r = read_text(c.xml);
        EXPECT_EQ(r.result, 1) << c.what;
        // The whole text is compared, so a second message after the first would fail the row.
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(xmlapp::images.size(), c.images_left) << c.what;
        // A failed part ends the read: the parts after it print nothing.
        EXPECT_EQ(r.out.find("loaded appdata"), std::string::npos) << c.what;
    }
}

TEST(AppFile, ABrokenScreenStopsBeforeTheImages) {
    Read r = read_text("<app><screen width='abc' height='240'/><img src='a.png'/></app>");
    EXPECT_EQ(r.result, 1);
    // Even the size line is missing, since it is printed only once both sides have been accepted.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(xmlapp::images.empty());
}

TEST(AppFile, MissingOrMalformedFile) {
    const std::string prefix = "error loading app.xml file: ";
    Read missing = read_file(testing::TempDir() + "no-such-dir/app.xml", "");
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.err, prefix + "Failed to open file\n");

    // The screen tag is opened but not closed, so "</app>" meets the wrong element and the parser
    // gives up.
    Read broken = read_text("<app><screen width='1' height='1'></app>");
    EXPECT_EQ(broken.result, 1);
    // The parser's own wording is not fixed here, just that some text follows the prefix. Stopping
    // here also keeps substr and back() from running on an empty string.
    ASSERT_GT(broken.err.size(), prefix.size() + 1);
    EXPECT_EQ(broken.err.substr(0, prefix.size()), prefix);
    EXPECT_EQ(broken.err.back(), '\n');
    // The first line break is also the last character, so the report is a single line.
    EXPECT_EQ(broken.err.find('\n'), broken.err.size() - 1);
    EXPECT_TRUE(xmlapp::images.empty());
}

TEST(AppFile, IntegerAttributes) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit. Without any digit, or with a null text, the value is 0 and the failure flag is 1.
    const struct {
        const char* text;
        int value;
        int failed;
    } cases[] = {
        {"320", 320, 0}, {"320px", 320, 0}, {"  -5", -5, 0}, {"+7", 7, 0},
        {"abc", 0, 1},   {"", 0, 1},        {nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        // Starts at a value getint does not give, so the flag must be written on success as well
        // as on failure.
        int failed = -1;
        EXPECT_EQ(xmlapp::getint(c.text, &failed), c.value) << (c.text ? c.text : "null");
        EXPECT_EQ(failed, c.failed) << (c.text ? c.text : "null");
    }
    // The flag is optional: a null pointer means the caller does not want it.
    EXPECT_EQ(xmlapp::getint("12", nullptr), 12);
    EXPECT_EQ(xmlapp::tostring(nullptr), "");
    EXPECT_EQ(xmlapp::tostring("x y"), "x y");
}

TEST(AppFile, OnlyASmallRegularFileIsParsed) {
    const std::string prefix = "error loading app.xml file: ";
    const std::string dir = testing::TempDir() + std::to_string(getpid()) + "_cota_dir";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // A FIFO with no writer: reading it would block start-up for good.
    const std::string fifo = testing::TempDir() + std::to_string(getpid()) + "_cota_fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string screen = "<app><screen width='1' height='1'/>";
    // The spaces alone fill the limit, so the tags around them push the file past it.
    std::string padded = screen + "<data>" + std::string(xmlapp::MAX_FILE_BYTES, ' ') + "</data></app>";
    std::string just_fits = padded;
    // Removes the surplus from the spaces, starting just after "<data>", which is 6 characters
    // long. The tags take 35 + 6 + 13 = 54 bytes, so 54 spaces go and the size is exactly the
    // limit, with the XML still well formed.
    just_fits.erase(screen.size() + 6, padded.size() - static_cast<size_t>(xmlapp::MAX_FILE_BYTES));
    // The last two rows write their files while the table is being built. The clean-up below finds
    // them as cases[3] and cases[4], so a row added or moved before them must change those indices
    // too.
    const struct {
        const char* what;
        std::string path;
        std::string err;
    } cases[] = {
        {"directory", dir, prefix + "not a regular file\n"},
        {"fifo", fifo, prefix + "not a regular file\n"},
        {"device", "/dev/zero", prefix + "not a regular file\n"},
        {"over 1 MB", write_temp("cota_big.xml", padded),
         prefix + "larger than 1 MB (" + std::to_string(padded.size()) + " bytes)\n"},
        {"exactly 1 MB", write_temp("cota_fits.xml", just_fits), ""},
    };
    for (const auto& c : cases) {
        Read r = read_file(c.path, "/b/");
        EXPECT_EQ(r.result, c.err.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
    EXPECT_EQ(just_fits.size(), static_cast<size_t>(xmlapp::MAX_FILE_BYTES));
    rmdir(dir.c_str());
    for (const std::string& f : {fifo, cases[3].path, cases[4].path}) std::remove(f.c_str());
}

TEST(AppFile, ElementsNestAtMost64Deep) {
    // The app element is level 1 and the loop adds levels - 1 more, so nested(64) holds 63 <a>
    // elements inside app and is the deepest file accepted.
    auto nested = [](int levels) {
        std::string open, close;
        for (int k = 1; k < levels; k++) {
            open += "<a>";
            close = "</a>" + close;
        }
        return "<app><screen width='1' height='1'/>" + open + close + "</app>";
    };
    Read fits = read_text(nested(64));
    EXPECT_EQ(fits.result, 0) << fits.err;
    Read deep = read_text(nested(65));
    EXPECT_EQ(deep.result, 1);
    EXPECT_EQ(deep.err, "error loading app.xml file: elements nested deeper than 64\n");
    // Far deeper than the XML library's parser can recurse; refused as quickly.
    std::string flood = "<app>";
    // None of these is closed, yet the error is the one about depth and not about broken markup:
    // the depth is checked before the parser sees the text.
    for (int k = 0; k < 40000; k++) flood += "<a>";
    EXPECT_EQ(read_text(flood).err, deep.err);
}

TEST(AppFile, NestingIsCountedAsTheXmlLibraryReadsMarkup) {
    // The result is the deepest level reached, not the level at the end, and unclosed elements
    // count. In the byte-order mark row the two readings differ: with "</a><b>" inside the value,
    // a, c and d give 3; if the node ends at the '>' of "</a>", a is still open and a, b, c and d
    // give 4. The larger count is expected, so that the parser cannot go deeper than was counted.
    const struct {
        const char* xml;
        int depth;
    } cases[] = {
        {"", 0},
        {"text only", 0},
        {"<a/>", 1},
        {"<a><b/></a>", 2},
        {"<a><b></b><c><d/></c></a>", 3},
        {"<a>< b><c/></a>", 2},                    // "< b" is no element
        {"<a><!-- <b><c><d> --></a>", 1},         // comments hold no elements
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a x='>' y=\"/>\"><b/></a>", 2},         // quoted '>' ends no tag
        {"<a><!DOCTYPE <b></a>", 1},              // an unknown node ends at the first '>'
        {"<a><?pi <b></a>", 1},
        {"<?xml version='1.0'?><a><b/></a>", 2},
        {"<?xml version='>'?><a><b/></a>", 2},     // the quoted value holds the '>'
        {"<?xml x'>'<a><b/></a>", 2},              // an unknown word stops at '>'
        {"</a></a><a><b/></a>", 2},                // stray end tags lower nothing below 0
        {"<_a><\xc3\xa9><b/></\xc3\xa9></_a>", 3},
        // A byte-order mark that only the UTF-8 reading skips: one reading
        // holds "</a><b>" in a value, the other ends at "</a>" and opens <b>.
        {"<a><?xml \xef\xbb\xbfversion='</a><b>'?><c><d/></c></a>", 4},
        {"<a><b><c>", 3},
        // A UTF-8 lead byte without its sequence takes the "<!" after it into
        // the text, so the comment is none and <b> an element.
        {"<a>\xea<!-- <b>", 2},
        {"<a x='\xe9'></a><b/>'><c>", 3},  // the value may run on past the first quote
        {"<a>caf\xc3\xa9 <b/></a><c/>", 2},  // valid UTF-8 is read alike either way
    };
    for (const auto& c : cases) EXPECT_EQ(xmlapp::nesting_depth(c.xml, 64), c.depth) << c.xml;
    // The real depth is 4. With a limit of 2 the answer 3 means no more than "too deep", so a
    // caller should compare it with the limit and not use it as a measurement.
    EXPECT_EQ(xmlapp::nesting_depth("<a><b><c><d>", 2), 3);  // stops past the limit
}

TEST(AppFile, ScreenSidesPast4096AreRefusedLikeNonNumbers) {
    const std::string bad_screen =
        "error: in XML tag [app > screen]\n\tscreen tag must have 'width' & 'height' attributes\n";
    // 2147483647 still fits an int and is refused for being over 4096, while the longer numbers do
    // not fit an int at all. All of them get the same message as a width of 'abc'.
    const struct {
        const char* width;
        const char* height;
        bool ok;
    } cases[] = {
        {"4096", "4096", true},     {"4097", "240", false},        {"320", "4097", false},
        {"2147483647", "240", false}, {"99999999999", "240", false}, {"320", "-99999999999", false},
    };
    for (const auto& c : cases) {
        Read r = read_text(std::string("<app><screen width='") + c.width + "' height='" + c.height + "'/></app>");
        EXPECT_EQ(r.result, c.ok ? 0 : 1) << c.width << " x " << c.height;
        EXPECT_EQ(r.err, c.ok ? "" : bad_screen) << c.width << " x " << c.height;
        // The width is 0 after a refusal even where the width itself was fine, as with 320 x 4097:
        // the two sides are accepted together or not at all.
        EXPECT_EQ(xmlapp::width, c.ok ? 4096 : 0) << c.width << " x " << c.height;
    }
    int failed = 0;
    // A number too large for an int is held at the largest int and also flagged as failed, so the
    // value alone does not tell that it overflowed.
    EXPECT_EQ(xmlapp::getint("99999999999", &failed), 2147483647);
    EXPECT_EQ(failed, 1);
}
