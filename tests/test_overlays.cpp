// The overlays as drawn: help on parchment, the quit question, the history.
#include "render_fixture.h"

#include "scenes/helpscreen_internal.h"
#include "scenes/loghistory_internal.h"
#include "scenes/quitask.h"
#include "shell/settings.h"

namespace {

const Rgb WHITE = {230, 230, 230}, YELLOW = {230, 230, 0}, HINT = {150, 150, 150};

class Overlays : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        ASSERT_TRUE(font_draws()) << "the font routines draw nothing yet";
        settings::reset();
    }
    static int count(const Snapshot& s, SDL_Rect area, Rgb c) {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; y++)
            for (int x = area.x; x < area.x + area.w; x++) n += s.at(x, y) == c;
        return n;
    }
    // What the sprite leaves clear: two rows above and below the body
    // between the rolls, and a corner pixel at each end of each roll.
    static int clear_pixels(SDL_Rect box) { return 4 * (box.w - 14) + 8; }
    // Light, yellowish: the parchment's body.
    static bool parchment(Rgb c) { return c.r > 200 && c.g > 190 && c.b > 140 && c.b < 220; }
};

}  // namespace

TEST_F(Overlays, HelpCoversTheScreenWithParchmentAndDarkText) {
    clear(0, 0, 255);
    helpscreen::from = scene::TITLE;
    helpscreen::draw();
    Snapshot s = snap();
    // A blue frame of four pixels is all that shows of the scene beneath.
    EXPECT_EQ(s.at(2, 120), (Rgb{0, 0, 255}));
    EXPECT_EQ(s.at(317, 120), (Rgb{0, 0, 255}));
    EXPECT_EQ(count(s, {4, 4, 312, 232}, {0, 0, 255}), clear_pixels({4, 4, 312, 232}));
    EXPECT_EQ(count(s, {4, 8, 312, 224}, {0, 0, 255}), 0);
    EXPECT_TRUE(parchment(s.at(160, 220))) << s.at(160, 220);
    // The heading in red, the lines in brown ink, one text row each.
    EXPECT_GT(count(s, {18, 8, 8 * 21, 8}, {140, 20, 10}), 40);
    EXPECT_EQ(count(s, {18, 8, 280, 8}, {70, 40, 20}), 0);
    EXPECT_GT(count(s, {18, 32, 280, 8}, {70, 40, 20}), 60);
}

TEST_F(Overlays, TheQuitQuestionSitsInTheMiddle) {
    clear(0, 0, 255);
    quitask::draw();
    Snapshot s = snap();
    const SDL_Rect box = {72, 106, 176, 28};
    EXPECT_EQ(count(s, SCREEN, {0, 0, 255}), W * H - box.w * box.h + clear_pixels(box));
    EXPECT_GT(count(s, {box.x + 12, box.y + 10, 152, 8}, {90, 30, 10}), 60);
}

TEST_F(Overlays, HistoryShowsTheNewestAtTheBottomInTheLogColours) {
    for (int i = 0; i < 50; i++) combat_log.push_back({i % 2, "line " + std::to_string(i)});
    loghistory::reset();
    for (int offset : {0, 22}) {
        loghistory::offset = offset;
        clear();
        loghistory::draw();
        Snapshot got = snap();
        // The same text by hand, on the black that the darkening keeps black.
        clear();
        shadowed(4, 4, offset < 22 ? std::string("Messages - Up/Down scroll  ") + char(24) : "Messages - Up/Down scroll",
                 {0, 0, 0}, HINT);
        for (int k = 0; k < 28; k++) {
            const logentry& e = combat_log[49 - offset - k];
            shadowed(4, 228 - 8 * k, e.second, {0, 0, 0}, e.first == 0 ? YELLOW : WHITE);
        }
        EXPECT_EQ(differences(got, snap(), SCREEN), "") << "offset " << offset;
    }
}
