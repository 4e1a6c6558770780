/*
 * Checks the game's sound in three layers: the effects as sample vectors, the cues that turn log
 * lines and state changes into effects, and the audio device. The first two are plain function
 * calls. The device tests play through SDL's disk driver and read the result back from a file as
 * 16-bit samples. They depend on environment variables and on the audio module's global flags, so
 * the fixture sets both before each case. The driver writes in real time, which is why these tests
 * wait before they read.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/audio.h"
#include "shell/problems.h"
#include "shell/sfx.h"
#include "sound/cues.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(Effects, EveryEffectIsAShortSoundThatIsHeardAndTheSameEachTime) {
    for (int e = 0; e < sfx::EFFECT_COUNT; e++) {
        const sfx::params& p = sfx::TABLE[e];
        std::vector<int16_t> s = sfx::make(p, audio::RATE);
        SCOPED_TRACE(p.name);
        // An ASSERT, since s.back() further down needs at least one sample.
        ASSERT_GT(s.size(), audio::RATE / 100u);
        EXPECT_LE(s.size(), static_cast<size_t>(audio::RATE * 1.2));  // never a long wait for the next one
        int peak = 0;
        // Widened to int first: the magnitude of -32768 is 32768, which sixteen bits cannot hold.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 2000);
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 300);  // it fades out, no click at the end
        // Made twice from the same parameters, the samples must match one for one, so an effect
        // may not depend on anything left over from an earlier call.
        EXPECT_EQ(s, sfx::make(p, audio::RATE));
    }
}

TEST(Effects, MakingThemLeavesTheGamesRandomNumbersAlone) {
    std::srand(7);
    // The first number after seed 7 is the yardstick. The sequence is then restarted and all the
    // effects made; a single rand() inside sfx::make would move it on, and the next draw would be
    // the second number instead.
    int first = std::rand();
    std::srand(7);
    for (int e = 0; e < sfx::EFFECT_COUNT; e++) sfx::make(sfx::TABLE[e], audio::RATE);
    EXPECT_EQ(std::rand(), first);
}

// Gives bare lines the pair shape of log entries. The number is 0 throughout, so the rows differ
// by their text alone.
std::vector<std::pair<int, std::string>> log_of(std::vector<std::string> lines) {
    std::vector<std::pair<int, std::string>> out;
    for (auto& l : lines) out.push_back({0, l});
    return out;
}

// The rows fit one rule: take the longest tail of `before` that also begins `now`, and what
// follows it is new. From a, b, c to b, c, d that tail is b, c, which leaves d. With three equal
// lines on both sides the longest tail is all three; settling for a shorter one would report lines
// that were already there.
TEST(Cues, TheNewLinesOfALogThatKeepsOnlyItsNewest) {
    struct row {
        std::vector<std::string> before, now, added;
    } rows[] = {
        {{}, {"a"}, {"a"}},
        {{"a", "b"}, {"a", "b"}, {}},
        {{"a", "b"}, {"a", "b", "c", "d"}, {"c", "d"}},
        {{"a", "b", "c"}, {"b", "c", "d"}, {"d"}},       // full: the oldest dropped
        {{"x", "x", "x"}, {"x", "x", "x"}, {}},          // the same lines: nothing new
        {{"a", "b"}, {"c", "d"}, {"c", "d"}},            // moved past all of them
        {{"a"}, {}, {}},                                 // a new game emptied it
    };
    for (const row& r : rows) EXPECT_EQ(cues::added(log_of(r.before), log_of(r.now)), r.added);
}

TEST(Cues, EachHappeningHasItsEffectAndTheLesserGiveWay) {
    using E = std::vector<sfx::EFFECT>;
    // By default health stays at 10 and no menu moved, so a row passes only what it is about. The
    // player's name decides between a blow struck and a blow taken.
    auto heard = [](std::vector<std::string> lines, int hp_after = 10, int menu = 0) {
        cues::change c;
        c.lines = lines;
        c.player = "rogue";
        c.hp_before = 10;
        c.hp_after = hp_after;
        c.menu = menu;
        return cues::heard(c);
    };
    EXPECT_EQ(heard({"rogue hits cakey: -1"}), E{sfx::HIT});
    EXPECT_EQ(heard({"cakey hits rogue: -2"}), E{sfx::HURT});
    // The kill replaces the hit that caused it, while the new level is heard as well. The extra
    // parentheses keep the macro from splitting its argument at the comma.
    EXPECT_EQ(heard({"rogue hits cakey: -3", "cakey died. +5xp", "LEVEL UP!"}), (E{sfx::KILL, sfx::LEVEL}));
    // With health down to 0 the same kind of line gives the death alone, without the hurt.
    EXPECT_EQ(heard({"scorp hits rogue: -9"}, 0), E{sfx::DEATH});
    EXPECT_EQ(heard({"opened a chest", "you got a bean! +4 hp"}), E{sfx::CHEST});
    EXPECT_EQ(heard({"brazier: reset level"}), E{sfx::REST});
    EXPECT_EQ(heard({"got a new card: club"}), E{sfx::CARD});
    EXPECT_EQ(heard({"spell: spade (fail, obstruction)"}), E{sfx::SPADE});
    EXPECT_EQ(heard({"spell: heart"}), E{sfx::HEART});
    EXPECT_EQ(heard({"spell: club"}), E{sfx::CLUB});
    EXPECT_EQ(heard({"spell: diamond"}), E{sfx::DIAMOND});
    EXPECT_EQ(heard({"descended the ladder"}), E{sfx::LADDER});
    EXPECT_EQ(heard({}, 10, 1), E{sfx::TICK});
    // The menu's tick gives way as soon as a line has an effect of its own.
    EXPECT_EQ(heard({"spell: heart"}, 10, 1), E{sfx::HEART});
    EXPECT_EQ(heard({}), E{});
    cues::change lit;
    lit.reward_opened = 1;
    EXPECT_EQ(cues::heard(lit), E{sfx::LIGHT});
    cues::change won;
    won.victory = 1;
    EXPECT_EQ(cues::heard(won), E{sfx::VICTORY});
}

// SDL's disk driver writes what it plays to a file, in real time.
class Sound : public testing::Test {
protected:
    std::string file;
    void SetUp() override {
        // A writable array, because mkdtemp puts the folder's real name into it.
        char tmpl[] = "/tmp/cota-sound-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        file = folder + "/out.raw";
        // Both variables must be set before audio::open, since SDL looks at them when it starts
        // its audio and opens the device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        problems::reset();
        audio::muted = audio::hushed = 0;
    }
    void TearDown() override {
        // The device is closed first, so nothing writes to the file while it is removed; rmdir
        // then works because the folder is empty. Shutting down the audio subsystem makes SDL
        // choose its driver afresh for the next case.
        audio::close();
        audio::muted = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unlink(file.c_str());
        rmdir(folder.c_str());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        problems::reset();
    }
    // The loudest sample written so far.
    int loudest() {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        // Two bytes make a sample, and an odd byte at the end is left out. A file that is missing
        // or empty gives a peak of 0.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t v;
            memcpy(&v, &bytes[i], 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        return peak;
    }

private:
    std::string folder;
};

TEST_F(Sound, AnEffectIsHeardAtTheVolumeAndNotWhenMuted) {
    ASSERT_EQ(audio::open(6), 0) << audio::problem();
    audio::toggle_mute();
    audio::play(sfx::KILL);
    EXPECT_EQ(audio::played(), 0);
    audio::toggle_mute();
    audio::hushed = 1;
    audio::play(sfx::KILL);
    EXPECT_EQ(audio::played(), 0);
    audio::hushed = 0;
    SDL_Delay(150);
    EXPECT_EQ(loudest(), 0);  // silence until something happens
    audio::play(sfx::KILL);
    EXPECT_EQ(audio::played(), 1);
    SDL_Delay(400);
    int at6 = loudest();
    EXPECT_GT(at6, 3000);
    audio::close();
    ASSERT_EQ(audio::open(10), 0);
    audio::play(sfx::KILL);
    SDL_Delay(400);
    // The same effect after reopening at volume 10. Only the order of the two peaks is checked, so
    // the exact gain may change.
    EXPECT_GT(loudest(), at6);
    EXPECT_TRUE(problems::all().empty());
}

TEST_F(Sound, VolumeZeroOpensNoDevice) {
    EXPECT_EQ(audio::open(0), 1);
    EXPECT_FALSE(audio::is_open());
    audio::play(sfx::HIT);
    // The disk driver creates its file on opening, so a missing file shows that no device was
    // opened. The result is 1 here too, but no problem is recorded: silence was asked for.
    EXPECT_EQ(access(file.c_str(), F_OK), -1);
    EXPECT_TRUE(problems::all().empty());
}

TEST_F(Sound, NoDeviceIsSilentAndSaidOnlyInTheHelpsProblems) {
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    CaptureStderr();
    EXPECT_EQ(audio::open(6), 1);
    audio::play(sfx::HIT);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(audio::is_open());
    // One failed open and one play leave a single entry, so playing without a device adds no
    // complaint. It is an ASSERT because the entry is read next.
    ASSERT_EQ(problems::all().size(), 1u);
    EXPECT_EQ(problems::all()[0].rfind("no sound: ", 0), 0u) << problems::all()[0];
}

}  // namespace
