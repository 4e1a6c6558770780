#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "get_bin_path.h"
#include "support.h"
#include "xmlapp.h"
#include "xmlapp_internal.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

typedef std::vector<std::pair<std::string, std::string>> pairs;

std::string write_temp(const std::string& name, const std::string& text) {
    // Per process: ctest runs the cases of this file side by side.
    std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream(path) << text;
    return path;
}

struct Read {
    int result;
    std::string out;
    std::string err;
};

Read read_file(const std::string& path, const std::string& base) {
    CaptureStdout();
    CaptureStderr();
    int r = xmlapp::loadfile(path, base);
    std::string out = GetCapturedStdout();
    return {r, out, GetCapturedStderr()};
}

Read read_text(const std::string& xml) {
    std::string path = write_temp("cota_app.xml", xml);
    Read r = read_file(path, "/b/");
    std::remove(path.c_str());
    return r;
}

}  // namespace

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
    ASSERT_FALSE(bin.empty());
    EXPECT_EQ(bin[0], '/');
    EXPECT_EQ(bin.substr(bin.rfind('/')), "/test_xmlapp");
    // The test runs from <build>/bin, so the file is looked for in <build>/.
    std::string base = xmlapp::get_base_path();
    EXPECT_EQ(base + "bin/test_xmlapp", bin);
}

TEST(AppFile, TheShippedFileListsTheThreeImages) {
    Read r;
    CaptureStdout();
    CaptureStderr();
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

TEST(AppFile, AFileWithoutImagesIsValid) {
    Read r = read_text("<app><screen width='8' height='9'/></app>");
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(xmlapp::images.empty());
    EXPECT_NE(r.out.find("loaded image data: 0 entries\n"), std::string::npos);
}

TEST(AppFile, ARereadStartsFromNothing) {
    ASSERT_EQ(read_file(source_dir() + "/tests/data/shell/full.xml", "/x/").result, 0);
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
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(xmlapp::images.size(), c.images_left) << c.what;
        // A failed part ends the read: the parts after it print nothing.
        EXPECT_EQ(r.out.find("loaded appdata"), std::string::npos) << c.what;
    }
}

TEST(AppFile, ABrokenScreenStopsBeforeTheImages) {
    Read r = read_text("<app><screen width='abc' height='240'/><img src='a.png'/></app>");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(xmlapp::images.empty());
}

TEST(AppFile, MissingOrMalformedFile) {
    const std::string prefix = "error loading app.xml file: ";
    Read missing = read_file(testing::TempDir() + "no-such-dir/app.xml", "");
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.err, prefix + "Failed to open file\n");

    Read broken = read_text("<app><screen width='1' height='1'></app>");
    EXPECT_EQ(broken.result, 1);
    ASSERT_GT(broken.err.size(), prefix.size() + 1);
    EXPECT_EQ(broken.err.substr(0, prefix.size()), prefix);
    EXPECT_EQ(broken.err.back(), '\n');
    EXPECT_EQ(broken.err.find('\n'), broken.err.size() - 1);
    EXPECT_TRUE(xmlapp::images.empty());
}

TEST(AppFile, IntegerAttributes) {
    const struct {
        const char* text;
        int value;
        int failed;
    } cases[] = {
        {"320", 320, 0}, {"320px", 320, 0}, {"  -5", -5, 0}, {"+7", 7, 0},
        {"abc", 0, 1},   {"", 0, 1},        {nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        int failed = -1;
        EXPECT_EQ(xmlapp::getint(c.text, &failed), c.value) << (c.text ? c.text : "null");
        EXPECT_EQ(failed, c.failed) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(xmlapp::getint("12", nullptr), 12);
    EXPECT_EQ(xmlapp::tostring(nullptr), "");
    EXPECT_EQ(xmlapp::tostring("x y"), "x y");
}
