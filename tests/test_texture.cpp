#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support.h"
#include "texture.h"
#include "texture_internal.h"
#include "xmlapp.h"
#include "xmlapp_internal.h"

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
        red = write_png("cota_red.png", 4, 2, 255, 0, 0);
        blue = write_png("cota_blue.png", 3, 5, 0, 0, 255);
    }
    void TearDown() override {
        for (const char* f : {"cota_red.png", "cota_blue.png", "cota_garbage.png", "cota_cut.png"})
            std::remove(temp_path(f).c_str());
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
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    // Colour at (x, y) after copying `tex` over the whole screen.
    Uint32 drawn(SDL_Texture* tex) {
        SDL_RenderCopy(ren, tex, nullptr, nullptr);
        SDL_RenderFlush(ren);
        Uint8 r, g, b;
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
        for (int i = 0; i < 64 * 64; i++) static_cast<Uint32*>(s->pixels)[i] = Uint32(i * 2654435761u);
        ASSERT_EQ(IMG_SavePNG(s, cut.c_str()), 0);
        SDL_FreeSurface(s);
        std::ifstream in(cut, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    for (const std::string& bad : {temp_path("cota_missing.png"), garbage, cut}) {
        CaptureStderr();
        EXPECT_EQ(texture::load_all(ren, {{"a", red}, {"b", bad}, {"c", blue}}), 1);
        std::string err = GetCapturedStderr();
        // libpng names a damaged file's fault in a line of its own first.
        if (err.rfind("libpng ", 0) == 0) err.erase(0, err.find('\n') + 1);
        EXPECT_EQ(err.rfind("IMG_LoadTexture Error: ", 0), 0u) << err;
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
    int read = xmlapp::loadfile(data_dir() + "/app.xml", data_dir() + "/");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(read, 0);
    for (const auto& img : xmlapp::images)
        if (!std::ifstream(img.second)) GTEST_SKIP() << "images not drawn yet: " << img.second;
    ASSERT_EQ(texture::load_all(ren, xmlapp::images), 0);
    texture::Texture* font = texture::get("qbfont");
    ASSERT_NE(font, nullptr);
    // The glyph grid holds at least the 128 ASCII cells.
    EXPECT_GE(font->w, 128);
    EXPECT_GE(font->h, 64);
    EXPECT_NE(texture::get("images"), nullptr);
    EXPECT_NE(texture::get("crown"), nullptr);
}
