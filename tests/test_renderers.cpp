// Which renderer the window gets, and that the choice changes no pixel: the
// same frames drawn by the drawing tests' software canvas, by a window with
// SDL's software renderer and by a window with OpenGL (Mesa on the
// processor, through SDL's offscreen video driver) are the same pictures.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "draw/display.h"
#include "fresh_fixture.h"
#include "playdriver.h"
#include "scenes/titlemenu.h"
#include "shell/game.h"
#include "shell/settings.h"
#include "shell/texture.h"
#include "shell/window.h"
#include "support.h"

namespace {

TEST(Renderer, SoftwareWithoutAGpuUnlessTheEnvironmentOrTheSettingSaysOtherwise) {
    using settings::RENDERER_AUTO;
    using settings::RENDERER_DEFAULT;
    using settings::RENDERER_SOFTWARE;
    const struct {
        int setting;
        const char* env;
        bool gpu;
        const char* want;
    } rows[] = {
        {RENDERER_AUTO, nullptr, false, "software"},
        {RENDERER_AUTO, "", false, "software"},
        {RENDERER_AUTO, nullptr, true, ""},  // SDL's default, as always with a GPU
        {RENDERER_AUTO, "opengl", false, ""},  // the environment decides
        {RENDERER_DEFAULT, nullptr, false, ""},
        {RENDERER_DEFAULT, nullptr, true, ""},
        {RENDERER_SOFTWARE, nullptr, true, "software"},
        {RENDERER_SOFTWARE, "opengl", true, ""},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(window::renderer_choice(r.setting, r.env, r.gpu), r.want)
            << r.setting << " " << (r.env ? r.env : "(unset)") << " " << r.gpu;
}

// A folder standing for /dev with the named entries in it.
struct fake_dev {
    std::string dir;
    explicit fake_dev(const std::vector<std::string>& names) {
        char tmpl[] = "/tmp/cota-dev-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        mkdir((dir + "/dri").c_str(), 0755);
        for (const std::string& n : names) std::ofstream(dir + "/" + n).put('\n');
    }
    ~fake_dev() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

TEST(Renderer, AGpuIsARenderNodeOrAVendorDeviceThatMesaIsNotToldToPassBy) {
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    unsetenv("GALLIUM_DRIVER");
    const struct {
        std::vector<std::string> names;
        bool gpu;
    } rows[] = {
        {{}, false},
        {{"dri/card0"}, false},  // a display controller alone: no rendering on it
        {{"dri/card0", "dri/renderD128"}, true},
        {{"nvidia0", "nvidiactl"}, true},
        {{"null", "zero"}, false},
    };
    for (const auto& r : rows) {
        fake_dev dev(r.names);
        EXPECT_EQ(window::has_gpu(dev.dir + "/dri", dev.dir), r.gpu) << r.names.size();
    }
    fake_dev dev({"dri/renderD128"});
    EXPECT_FALSE(window::has_gpu(dev.dir + "/nowhere", dev.dir + "/nowhere"));
    for (const char* always : {"1", "true"}) {
        setenv("LIBGL_ALWAYS_SOFTWARE", always, 1);
        EXPECT_FALSE(window::has_gpu(dev.dir + "/dri", dev.dir)) << always;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_TRUE(window::has_gpu(dev.dir + "/dri", dev.dir));
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    for (const char* driver : {"llvmpipe", "softpipe"}) {
        setenv("GALLIUM_DRIVER", driver, 1);
        EXPECT_FALSE(window::has_gpu(dev.dir + "/dri", dev.dir)) << driver;
    }
    unsetenv("GALLIUM_DRIVER");
}

// The keys of the pictures: the title fading in, a name typed, the game
// scene's first steps, the spell menu and its pointer.
const char* const KEYS[] = {"", "", "", "", "r", "o", "g", "u", "e", "^ret", "", "", "", "", "", "",
                            "",  "", "", "", "", "", "", "", "", "", "", "", "^r", "^d", "^l", "s", "^r", "x", "z"};

using Picture = std::vector<Uint32>;

// Every frame of KEYS as `read` gives the screen after it.
template <typename Read>
std::vector<Picture> play(Read read) {
    std::vector<Picture> out;
    titlemenu::reset();
    for (const char* key : KEYS) {
        frame(key);
        out.push_back(read());
    }
    return out;
}

class Renderers : public Fresh {
protected:
    std::string video, driver;
    bool had_video = false, had_driver = false;
    void SetUp() override {
        Fresh::SetUp();
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) had_video = true, video = v;
        if (const char* d = std::getenv("SDL_RENDER_DRIVER")) had_driver = true, driver = d;
        // A window of its own, drawn without a display, OpenGL through EGL.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("SDL_RENDER_DRIVER");
    }
    void TearDown() override {
        if (had_video) setenv("SDL_VIDEODRIVER", video.c_str(), 1);
        if (had_driver) setenv("SDL_RENDER_DRIVER", driver.c_str(), 1);
        settings::reset();
    }

    // The frames in a window of the logical screen's size, with the renderer
    // the setting `renderer` gives on this machine; *name is SDL's name for it.
    std::vector<Picture> in_a_window(int renderer, std::string* name) {
        reset_game_state();
        settings::renderer = renderer;
        settings::scale = 1;
        testing::internal::CaptureStdout();
        int up = game::init();
        testing::internal::GetCapturedStdout();
        if (up != 0) {
            ADD_FAILURE() << "no window: " << SDL_GetError();
            return {};
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(game::ren, &info);
        *name = info.name;
        display::sprites = texture::get("images")->tex;
        display::crownsprite = texture::get("crown")->tex;
        display::camera.w = 27;
        display::camera.h = 20;
        std::vector<Picture> frames = play([] {
            Picture p(static_cast<size_t>(game::width * game::height));
            SDL_RenderReadPixels(game::ren, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), game::width * 4);
            return p;
        });
        display::sprites = display::crownsprite = nullptr;
        game::quit();
        return frames;
    }
};

TEST_F(Renderers, TheCanvasASoftwareWindowAndAnOpenGlWindowDrawTheSamePixels) {
    // Mesa's own allocations outlive the driver it unloads, and the leak
    // checker would take them for the game's: the sanitizer build compares
    // the software window only.
    bool with_gl = true;
#ifdef __SANITIZE_ADDRESS__
    with_gl = false;
#endif
    std::string soft_name, gl_name = "opengl", auto_name;
    std::vector<Picture> soft = in_a_window(settings::RENDERER_SOFTWARE, &soft_name);
    EXPECT_EQ(soft_name, "software");
    std::vector<Picture> gl = with_gl ? in_a_window(settings::RENDERER_DEFAULT, &gl_name) : soft;
    ASSERT_EQ(gl_name, "opengl") << "SDL's default here should be OpenGL on Mesa";
    if (with_gl || !window::has_gpu()) {
        in_a_window(settings::RENDERER_AUTO, &auto_name);
        EXPECT_EQ(auto_name, window::has_gpu() ? "opengl" : "software");
    }

    reset_game_state();
    driver_open();
    std::vector<Picture> canvas = play([] {
        SDL_Surface* s = driver_surface();
        Picture p(static_cast<size_t>(s->w * s->h));
        SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, p.data(),
                          s->w * 4);
        return p;
    });
    driver_close();

    const size_t n = sizeof KEYS / sizeof KEYS[0];
    ASSERT_EQ(canvas.size(), n);
    ASSERT_EQ(soft.size(), n);
    ASSERT_EQ(gl.size(), n);
    int lit = 0;
    for (size_t f = 0; f < n; f++) {
        int differ = 0, furthest = 0;
        for (size_t i = 0; i < canvas[f].size(); i++) {
            lit += (canvas[f][i] & 0xffffff) != 0;
            differ += (soft[f][i] & 0xffffff) != (canvas[f][i] & 0xffffff);
            for (int shift : {0, 8, 16}) {
                int d = std::abs(static_cast<int>((gl[f][i] >> shift) & 255) - static_cast<int>((canvas[f][i] >> shift) & 255));
                furthest = std::max(furthest, d);
            }
        }
        EXPECT_EQ(differ, 0) << "frame " << f << " (key '" << KEYS[f] << "'), software window";
        // OpenGL rounds a translucent fill's blend its own way: a fade's
        // pixel may be one step of 255 off, never more.
        EXPECT_LE(furthest, 1) << "frame " << f << " (key '" << KEYS[f] << "'), OpenGL window";
    }
    EXPECT_GT(lit, 100000) << "the frames should show the title and the dungeon";
}

}  // namespace
