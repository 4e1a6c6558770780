// A board's sealed day: each floor past the first comes from the board when
// the ladder to it is taken, goes into the recording as it comes, and a
// replay or a continued run gets it back from there.
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

#include <filesystem>
#include <mutex>
#include <thread>
#include <fstream>
#include <sstream>

#include "dailyrun.h"
#include "fresh_fixture.h"
#include "loop.h"
#include "mapgen/boxmap.h"
#include "playdriver.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "rules/world.h"
#include "runs/daily.h"
#include "runs/recording.h"
#include "track/runtrack.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace {


// The board's floors as a stand-in hands them out; shut while `open` is 0.
int open = 1;
std::vector<int> asked;
int board_floor(int floor, unsigned* dungeon, unsigned* clock) {
    asked.push_back(floor);
    if (!open) return 0;
    *dungeon = 90001u * static_cast<unsigned>(floor);
    *clock = 5000u + 100u * static_cast<unsigned>(floor);
    return 1;
}

class Sealed : public Fresh {
protected:
    std::string dir;
    void SetUp() override {
        Fresh::SetUp();
        char tmpl[] = "/tmp/cota-sealed-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        open = 1;
        asked.clear();
    }
    void TearDown() override {
        dailyrun::reset();
        reset_game_state();
        std::filesystem::remove_all(dir);
        setenv("XDG_DATA_HOME", "/nonexistent/cota-tests/data", 1);
    }
    // Steps toward the floor's way down until the floor is not `floor` any
    // more or the ladder was asked for `tries` times more.
    static void head_down(int floor, size_t tries) {
        size_t before = asked.size();
        for (int i = 0; i < 400 && dungeon_floor == floor && asked.size() < before + tries; i++) {
            int gx = 0, gy = 0;
            ASSERT_TRUE(find_goal(&gx, &gy));
            std::string key = step_toward(gx, gy);
            step_scene(key.empty() ? "z" : key);
        }
    }
};

TEST_F(Sealed, FloorsComeAsTheLadderIsTakenAreRecordedAndReplayAsPlayed) {
    runtrack::enabled = 1;
    runfacts::live_floor = board_floor;
    runfacts::play_day("2027-01-04", 1234, true);
    scene::scenestack = {scene::TITLE};
    titlemenu::start_run("rogue");
    for (int i = 0; i < 200 && scene::current() != scene::GAME; i++) step_scene("");
    ASSERT_EQ(scene::current(), scene::GAME);
    EXPECT_TRUE(asked.empty()) << "nothing is asked before a ladder";

    // Shut: the way down stays shut, the move is made, and asked again later.
    open = 0;
    head_down(1, 1);
    ASSERT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(dungeon_floor, 1);
    EXPECT_EQ(combat_log.back().second, "the way down does not open yet");
    open = 1;
    head_down(1, 1);
    ASSERT_EQ(dungeon_floor, 2);
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    // Floor 2 is the board's, not the name's.
    std::vector<std::string> given = gmap;
    boxmap::build_seeded(90001u * 2, 2);
    EXPECT_EQ(given, boxmap::gmap);
    boxmap::build(seed, 2);
    EXPECT_NE(given, boxmap::gmap);
    head_down(2, 1);
    ASSERT_EQ(dungeon_floor, 3);
    const int moves = movecount;
    runtrack::finish();
    runfacts::live_floor = nullptr;

    std::string file;
    for (const auto& f : std::filesystem::directory_iterator(settings::recordings_dir()))
        file = f.path().string();
    const std::string text = read_file(file);
    EXPECT_NE(text.find("\ndaily 2027-01-04 sealed\n"), std::string::npos) << text.substr(0, 200);
    recording::record r;
    ASSERT_EQ(recording::parse(text, "F", &r), 0);
    EXPECT_TRUE(r.sealed);
    // Each floor's line comes after the key that took the ladder, then its
    // first clock seed, then the move's check.
    std::vector<std::string> kinds;
    for (size_t i = 0; i < r.entries.size(); i++)
        if (r.entries[i].kind == 'f') {
            ASSERT_GE(i, 1u);
            ASSERT_LT(i + 2, r.entries.size());
            EXPECT_EQ(r.entries[i - 1].kind, 'k');
            EXPECT_EQ(r.entries[i + 1].kind, 's');
            EXPECT_EQ(r.entries[i + 1].seed, r.entries[i].clock);
            EXPECT_EQ(r.entries[i + 2].kind, 'c');
            EXPECT_EQ(r.entries[i].seed, 90001u * static_cast<unsigned>(r.entries[i].floor));
            kinds.push_back(std::to_string(r.entries[i].floor));
        }
    EXPECT_EQ(kinds, (std::vector<std::string>{"2", "3"}));

    // Replayed with no board at all: the floors come from the recording,
    // and a shut ladder stays shut as it was.
    asked.clear();
    reset_game_state();
    std::ostringstream ends;
    runtrack::end_line_to(&ends);
    runtrack::start_replay(r, "F");
    titlemenu::reset();
    for (int i = 0; i < 200000 && !runtrack::replay_done(); i++) step_scene("");
    ASSERT_TRUE(runtrack::replay_done());
    EXPECT_EQ(runtrack::sync_line(), "");
    EXPECT_EQ(runtrack::end_line(), "quit floor 3 level " + std::to_string(playermob.level) + " moves " +
                                        std::to_string(moves));
    EXPECT_TRUE(asked.empty());

    // Cut just after the key that took the ladder to floor 3, the floor
    // and the move lost: replayed to the move before, and continued live it
    // asks the board again.
    size_t floor3 = text.find("\nf 3 ");
    ASSERT_NE(floor3, std::string::npos);
    recording::record cut;
    ASSERT_EQ(recording::parse(text.substr(0, floor3 + 1), "F", &cut), 0);
    EXPECT_EQ(recording::trim_to_whole_move(&cut), 1) << "the ladder's key goes";
    EXPECT_EQ(cut.entries.back().kind, 'c');
}

#ifndef __EMSCRIPTEN__
// The board's side of a sealed day, as a stand-in on 127.0.0.1: its start
// says it is sealed, and it gives a floor for the run as it stands.
TEST_F(Sealed, TheGameAsksTheBoardForEachFloorWithTheRunAsItStandsAndWaitsWhileItCannot) {
    httplib::Server board;
    std::mutex lock;
    std::vector<std::string> bodies, asks;
    int floor_status = 409;
    const std::string today = daily::date_of(std::time(nullptr));
    board.Post("/api/starts", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"start\":7,\"date\":\"" + today + "\",\"name\":\"rogue\",\"seed\":1234,\"sealed\":true}",
                        "application/json");
    });
    board.Post("/api/runs", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"outcome\":\"stopped\",\"floor\":1,\"level\":1,\"moves\":1,\"rank\":1}", "application/json");
    });
    board.Post("/api/floors", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> g(lock);
        bodies.push_back(req.body);
        asks.push_back(req.get_header_value("X-Cota-Floor") + " " + req.get_header_value("X-Cota-Start"));
        int floor = std::atoi(req.get_header_value("X-Cota-Floor").c_str());
        res.status = floor_status;
        res.set_content(floor_status == 200 ? "{\"floor\":" + std::to_string(floor) + ",\"dungeon\":" +
                                                  std::to_string(90001 * floor) + ",\"clock\":" +
                                                  std::to_string(5000 + 100 * floor) + "}"
                                            : "{\"error\":\"the run has not reached that ladder\"}",
                        "application/json");
    });
    int port = board.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { board.listen_after_bind(); });
    while (!board.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settings::server = "http://127.0.0.1:" + std::to_string(port);
    settings::handle = "ann";

    runtrack::enabled = 1;
    dailyrun::begin_session();
    scene::scenestack = {scene::TITLE};
    testing::internal::CaptureStdout();
    dailyrun::play_today();
    for (int i = 0; i < 200 && scene::current() != scene::GAME; i++) step_scene("");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(scene::current(), scene::GAME);
    EXPECT_TRUE(runfacts::sealed);
    auto head_for_ladder = [&](size_t requests) {
        for (int i = 0; i < 400 && dungeon_floor == 1 && bodies.size() < requests; i++) {
            int gx = 0, gy = 0;
            if (!find_goal(&gx, &gy)) break;
            std::string key = step_toward(gx, gy);
            step_scene(key.empty() ? "z" : key);
        }
    };
    // Refused: the way down waits, and the foot of the screen says why.
    head_for_ladder(1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(dungeon_floor, 1);
    EXPECT_EQ(notice, "The way down waits for the board: the run has not reached that ladder");
    EXPECT_EQ(asks[0], "2 7");
    EXPECT_NE(bodies[0].find("\ndaily " + today + " sealed\n"), std::string::npos);
    size_t last = bodies[0].rfind('\n', bodies[0].size() - 2);
    EXPECT_EQ(bodies[0].compare(last + 1, 2, "k "), 0) << "sent as it stands: its last line the key that took the ladder";
    // Given: down it goes, onto the board's floor, recorded as given.
    floor_status = 200;
    head_for_ladder(2);
    EXPECT_EQ(dungeon_floor, 2);
    ASSERT_EQ(bodies.size(), 2u);
    runtrack::finish();
    ASSERT_FALSE(problems::all().empty());
    EXPECT_NE(problems::all()[0].find("floor 2 not given: the run has not reached that ladder"), std::string::npos)
        << problems::all()[0];
    std::string file;
    for (const auto& f : std::filesystem::directory_iterator(settings::recordings_dir())) file = f.path().string();
    EXPECT_NE(read_file(file).find("\nf 2 180002 5200\ns 5200\nc "), std::string::npos);
    board.stop();
    serving.join();
}
#endif

}  // namespace
