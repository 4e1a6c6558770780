/*
 * Loads real picture files into the texture registry and tests the checks around it: sizes read
 * from header bytes, files refused before decoding, sheets compared with the size needed, and file
 * bytes escaped in messages. Registry cases draw through a software renderer into a small surface,
 * so a texture is judged by the pixel it gives. The registry is one global list, emptied before
 * and after each case, and its textures must go before the renderer that made them. Error texts
 * are checked as strictly as results, so most failing cases capture stderr.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "draw/display.h"
#include "support.h"
#include "shell/texture.h"
#include "shell/filetext.h"
#include "shell/texture_internal.h"
#include "shell/xmlapp.h"
#include "shell/xmlapp_internal.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

typedef std::vector<std::pair<std::string, std::string>> pairs;

// A software renderer drawing into a surface: real SDL textures, no window.
class Registry : public testing::Test {
protected:
    SDL_Surface* screen = nullptr;
    SDL_Renderer* ren = nullptr;
    std::string red, blue;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ren = SDL_CreateSoftwareRenderer(screen);
        ASSERT_NE(ren, nullptr) << SDL_GetError();
        texture::unload_all();
        // The two pictures differ in colour and in both sides, 4 x 2 and 3 x 5, so a mixed-up
        // entry or a swapped width and height shows.
        red = write_png("cota_red.png", 4, 2, 255, 0, 0);
        blue = write_png("cota_blue.png", 3, 5, 0, 0, 255);
    }
    void TearDown() override {
        // Not every case writes all four files; removing one that is not there does no harm.
        for (const char* f : {"cota_red.png", "cota_blue.png", "cota_garbage.png", "cota_cut.png"})
            std::remove(temp_path(f).c_str());
        // The order matters: textures belong to the renderer, and the renderer draws into the
        // surface, so each goes before what it depends on. SDL itself is shut down last.
        texture::unload_all();
        SDL_DestroyRenderer(ren);
        SDL_FreeSurface(screen);
        SDL_Quit();
    }

    static std::string temp_path(const char* name) {
        // Per process: ctest runs the cases of this file side by side.
        return testing::TempDir() + std::to_string(getpid()) + "_" + name;
    }
    static std::string write_png(const char* name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        std::string path = temp_path(name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return the path.
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    // Colour at (x, y) after copying `tex` over the whole screen.
    Uint32 drawn(SDL_Texture* tex) {
        SDL_RenderCopy(ren, tex, nullptr, nullptr);
        // SDL may queue drawing commands; without the flush the surface could still hold the
        // earlier picture.
        SDL_RenderFlush(ren);
        Uint8 r, g, b;
        // One pixel is enough, since the test pictures have a single colour and are stretched over
        // the whole surface. The result is packed as 0xRRGGBB, so blue reads 0x0000ff.
        SDL_GetRGB(static_cast<Uint32*>(screen->pixels)[0], screen->format, &r, &g, &b);
        return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
    }
};

}  // namespace

TEST_F(Registry, LoadsInOrderAndFindsByExactName) {
    ASSERT_EQ(texture::load_all(ren, {{"images", red}, {"crown", blue}}), 0);
    ASSERT_EQ(texture::textures.size(), 2u);
    const texture::Texture& first = texture::textures[0];
    EXPECT_EQ(first.name, "images");
    EXPECT_EQ(first.path, red);
    EXPECT_EQ(first.w, 4);
    EXPECT_EQ(first.h, 2);
    EXPECT_EQ(texture::textures[1].w, 3);
    EXPECT_EQ(texture::textures[1].h, 5);

    texture::Texture* crown = texture::get("crown");
    // The pointer leads into the registry's own vector, not to a copy, so it must not be kept
    // across a load or an unload.
    ASSERT_EQ(crown, &texture::textures[1]);
    EXPECT_EQ(drawn(crown->tex), 0x0000ffu);
    EXPECT_EQ(drawn(texture::get("images")->tex), 0xff0000u);

    CaptureStderr();
    EXPECT_EQ(texture::get("Images"), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "get_texture error: texture not found: Images\n");
}

TEST_F(Registry, AFailedLoadKeepsTheEarlierOnesUntilUnloaded) {
    std::string garbage = temp_path("cota_garbage.png");
    std::ofstream(garbage) << "not a picture";
    // A real PNG cut short: the decoder itself complains too.
    std::string cut = temp_path("cota_cut.png");
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        // Scattered pixel values compress badly, so the file is long and half of it ends well
        // inside the picture data, past the header.
        for (int i = 0; i < 64 * 64; i++) static_cast<Uint32*>(s->pixels)[i] = Uint32(i * 2654435761u);
        ASSERT_EQ(IMG_SavePNG(s, cut.c_str()), 0);
        SDL_FreeSurface(s);
        std::ifstream in(cut, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The whole file is in `bytes` by now; opening the same path for writing empties it.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // The bad file sits between two good ones. Loading stops there: `a` stays in the list and `c`
    // is not reached, so one entry is left.
    for (const std::string& bad : {temp_path("cota_missing.png"), garbage, cut}) {
        CaptureStderr();
        EXPECT_EQ(texture::load_all(ren, {{"a", red}, {"b", bad}, {"c", blue}}), 1);
        std::string err = GetCapturedStderr();
        // libpng names a damaged file's fault in a line of its own first.
        if (err.rfind("libpng ", 0) == 0) err.erase(0, err.find('\n') + 1);
        EXPECT_EQ(err.rfind("IMG_LoadTexture Error: ", 0), 0u) << err;
        // The first line break is also the last character, so the message is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        ASSERT_EQ(texture::textures.size(), 1u) << bad;
        EXPECT_EQ(texture::textures[0].name, "a");

        EXPECT_EQ(texture::unload_all(), 0);
        EXPECT_TRUE(texture::textures.empty());
        CaptureStderr();
        EXPECT_EQ(texture::get("a"), nullptr);
        EXPECT_EQ(GetCapturedStderr(), "get_texture error: texture not found: a\n");
    }
}

TEST_F(Registry, EmptyListsAndEmptyRegistry) {
    EXPECT_EQ(texture::load_all(ren, {}), 0);
    EXPECT_TRUE(texture::textures.empty());
    EXPECT_EQ(texture::unload_all(), 0);
    EXPECT_TRUE(texture::textures.empty());
}

TEST_F(Registry, TheShippedImagesLoad) {
    testing::internal::CaptureStdout();
    // Reading the settings prints to stdout, which is captured only to keep the test's output
    // quiet.
    int read = xmlapp::loadfile(data_dir() + "/app.xml", data_dir() + "/");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(read, 0);
    // Checked file by file beforehand, so that a picture the build did not make is named here
    // rather than showing up as a failed load.
    for (const auto& img : xmlapp::images)
        ASSERT_TRUE(std::ifstream(img.second)) << "the build drew no " << img.second;
    ASSERT_EQ(texture::load_all(ren, xmlapp::images), 0);
    texture::Texture* font = texture::get("qbfont");
    ASSERT_NE(font, nullptr);
    // The glyph grid holds at least the 128 ASCII cells.
    EXPECT_GE(font->w, 128);
    EXPECT_GE(font->h, 64);
    EXPECT_NE(texture::get("images"), nullptr);
    EXPECT_NE(texture::get("crown"), nullptr);
    // Each sheet holds every rectangle the game draws from it.
    SDL_Point sheet = display::sheet_size();
    EXPECT_EQ(texture::covers(*texture::get("images"), sheet.x, sheet.y), 0);
    EXPECT_EQ(texture::covers(*texture::get("crown"), display::crown.w, display::crown.h), 0);
}

TEST(ImageHeader, GivesFormatAndSizeWithoutDecoding) {
    // PNG stores its numbers with the high byte first, BMP with the low byte first.
    auto be32 = [](Uint32 v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto le32 = [](Uint32 v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // The signature, then the length and name of the first chunk; width and height follow
    // directly. The length is passed to the string where a literal may hold zero bytes, which
    // would otherwise end it early.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR";
    // Fourteen bytes of file header. The number after it is the size of the next header, which
    // tells the two layouts apart: 40 has 32-bit sides, 12 has 16-bit ones.
    const std::string bmp = "BM" + std::string(12, '\0');
    const std::string soi = "\xff\xd8";
    // The segment length, 6, counts its own two bytes and the four letters. A reader has to skip
    // by it to reach the frame.
    const std::string app0 = "\xff\xe0" + std::string("\x00\x06", 2) + "JFIF";
    // A frame header of 11 bytes, again counting its length field, with the height before the
    // width. A width of 5000 is written as the bytes 13 88 in hex.
    auto sof = [](char marker, int w, int h) {
        return std::string("\xff") + marker + std::string("\x00\x0b\x08", 3) + char(h >> 8) + char(h) +
               char(w >> 8) + char(w) + std::string("\x01\x01\x11\x00", 4);
    };
    // Some rows test the edges. A PNG side of 0xffffffff is held at the largest int. A BMP height
    // of 0xfffffffb is -5, meaning rows stored top down, and is given as 5. An extra 0xff before a
    // JPEG marker is filler to be skipped. A header that ends too soon, or has no frame, is
    // UNKNOWN.
    const struct {
        const char* what;
        std::string bytes;
        texture::Format format;
        int w, h;
    } cases[] = {
        {"png", png + be32(23200) + be32(17), texture::PNG, 23200, 17},
        {"png past INT_MAX", png + be32(0xffffffffu) + be32(1), texture::PNG, 2147483647, 1},
        {"png cut in its header", png + be32(5), texture::UNKNOWN, 0, 0},
        {"png without IHDR first", std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(1) + be32(1),
         texture::UNKNOWN, 0, 0},
        {"bmp", bmp + le32(40) + le32(640) + le32(480), texture::BMP, 640, 480},
        {"bmp top down", bmp + le32(40) + le32(3) + le32(0xfffffffbu), texture::BMP, 3, 5},
        {"bmp os/2", bmp + le32(12) + std::string("\x20\x00\x10\x00", 4), texture::BMP, 32, 16},
        {"jpeg", soi + app0 + sof('\xc0', 5000, 7), texture::JPEG, 5000, 7},
        {"progressive jpeg after fill bytes", soi + "\xff" + app0 + sof('\xc2', 9, 8), texture::JPEG, 9, 8},
        {"jpeg with no frame", soi + app0 + "\xff\xd9", texture::UNKNOWN, 0, 0},
        {"gif", "GIF89a\x10\x00\x10\x00", texture::UNKNOWN, 0, 0},
        {"one byte", "B", texture::UNKNOWN, 0, 0},
    };
    for (const auto& c : cases) {
        // The stream reads the string's own bytes without copying them, so the string must outlive
        // it.
        SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
        int w = 0, h = 0;
        EXPECT_EQ(texture::image_size(rw, &w, &h), c.format) << c.what;
        if (c.format != texture::UNKNOWN) {
            EXPECT_EQ(w, c.w) << c.what;
            EXPECT_EQ(h, c.h) << c.what;
        }
        // The stream must be back at its start whatever was found, so that a decoder can read the
        // same stream from the beginning.
        EXPECT_EQ(SDL_RWtell(rw), 0) << c.what;
        SDL_RWclose(rw);
    }
}

TEST_F(Registry, OversizedOrSpecialFilesAreRefusedBeforeDecoding) {
    // A few bytes claiming a huge picture: decoding it would take gigabytes.
    const std::string huge = temp_path("cota_huge.png"), wide = temp_path("cota_wide.png");
    auto header = [](const std::string& path, Uint32 w, Uint32 h) {
        // The first 16 bytes: signature, chunk length 13 and name. The two sides and the five
        // bytes written last make up those 13. No picture data follows.
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (Uint32 v : {w, h})
            for (int k = 3; k >= 0; k--) b += char(v >> (8 * k));
        std::ofstream(path, std::ios::binary) << b << std::string("\x01\x00\x00\x00\x00", 5);
    };
    header(huge, 23200, 23200);
    // One pixel over the limit on one side is enough to be refused, however small the picture is
    // in all.
    header(wide, 4097, 1);
    const std::string dir = temp_path("cota_dir.png"), fifo = temp_path("cota_fifo.png");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // with no writer: opening it to read would block
    // This file is not created. Its name holds a line break and an escape byte, which must not
    // reach the terminal raw through the error message.
    const std::string odd = temp_path("cota_a\nb\x1b[2J.png");
    const std::string prefix = "IMG_LoadTexture Error: ";
    const struct {
        std::string path;
        std::string err;
    } cases[] = {
        {huge, prefix + huge + " is 23200 x 23200, larger than 4096 x 4096\n"},
        {wide, prefix + wide + " is 4097 x 1, larger than 4096 x 4096\n"},
        {dir, prefix + dir + ": not a regular file\n"},
        {fifo, prefix + fifo + ": not a regular file\n"},
        {odd, prefix + "Couldn't open " + filetext::printable(odd) + "\n"},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        EXPECT_EQ(texture::load_all(ren, {{"images", c.path}}), 1) << c.path;
        EXPECT_EQ(GetCapturedStderr(), c.err);
        EXPECT_TRUE(texture::textures.empty());
    }
    // The expected text above was itself built with printable(), so a version that escaped nothing
    // would still match. This line checks the escaped form directly.
    EXPECT_NE(filetext::printable(odd).find("a\\nb\\x1b[2J"), std::string::npos);
    // TearDown knows nothing of these names, so they are removed here.
    for (const std::string& f : {huge, wide, fifo}) std::remove(f.c_str());
    rmdir(dir.c_str());
}

TEST_F(Registry, BmpAndJpegLoadToo) {
    const std::string bmp = temp_path("cota_sheet.bmp"), jpg = temp_path("cota_sheet.jpg");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 9, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0) << SDL_GetError();
    ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 90), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    ASSERT_EQ(texture::load_all(ren, {{"bmp", bmp}, {"jpg", jpg}}), 0);
    for (const texture::Texture& t : texture::textures) {
        EXPECT_EQ(t.w, 6) << t.name;
        EXPECT_EQ(t.h, 9) << t.name;
        // JPEG is lossy and may shift a colour slightly. Dropping the low four bits of each
        // channel accepts red and green up to 15 and blue from 240.
        EXPECT_EQ(drawn(t.tex) & 0xf0f0f0u, 0x0000f0u) << t.name;
    }
    std::remove(bmp.c_str());
    std::remove(jpg.c_str());
}

TEST(SheetSize, ASheetSmallerThanNeededIsNamedWithBothSizes) {
    // Only the path and the two sides are filled in; the size check needs no renderer and no real
    // picture.
    texture::Texture t;
    t.path = "/games/cota/sprites\x1b.png";
    t.w = 128;
    t.h = 64;
    // An exact fit is enough, and one pixel too few on either side fails. The message gives both
    // sizes and shows the escape byte in the path as text.
    const struct {
        int w, h;
        int result;
    } cases[] = {{128, 64, 0}, {1, 1, 0}, {129, 64, 1}, {128, 65, 1}};
    for (const auto& c : cases) {
        CaptureStderr();
        EXPECT_EQ(texture::covers(t, c.w, c.h), c.result) << c.w << " x " << c.h;
        std::string err = GetCapturedStderr();
        if (c.result == 0) EXPECT_EQ(err, "");
        else EXPECT_EQ(err, "error: image too small: /games/cota/sprites\\x1b.png is 128 x 64, needs at least " +
                                std::to_string(c.w) + " x " + std::to_string(c.h) + "\n");
    }
}

TEST(Messages, BytesFromFilesAreShownEscaped) {
    // Line break, return and tab get their short forms, other control bytes become \x and two hex
    // digits. A backslash is not doubled, so the shown text cannot always be turned back into the
    // original bytes. The row with a zero byte passes its length, 7, to keep that byte.
    const struct {
        std::string raw;
        std::string shown;
    } cases[] = {
        {"font.png", "font.png"},
        {"font.png\n", "font.png\\n"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("\x1b[31m\x7f\0", 7), "\\x1b[31m\\x7f\\x00"},
        {"caf\xc3\xa9 \\ ok", "caf\xc3\xa9 \\ ok"},  // UTF-8 and backslashes pass
    };
    for (const auto& c : cases) EXPECT_EQ(filetext::printable(c.raw), c.shown) << c.shown;
}
