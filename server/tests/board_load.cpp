// Two cota-server processes on one private PostgreSQL cluster under a
// bounded load: RUNS players (at most 1024) each take today's start from
// one server and upload their own run of the day to the other, AT_ONCE at
// a time, every tenth upload sent twice as a client's retry would. Every run must be on both servers'
// boards exactly once. Prints the figures as "key value" lines.
//
//     board-load [RUNS [AT_ONCE]]     (default 1000 50)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "harness.h"

using json = nlohmann::json;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// An upload, sent again after each 503 for as long as it says (at most a minute in all).
harness::reply upload_until_taken(int port, const std::string& handle, const std::string& key, long long start,
                                  const std::string& text, int* busy) {
    harness::reply r;
    // 120 tries with half a second after each 503 make 60 seconds of sleep, with the requests' own
    // time on top. If the last answer is still 503 it is returned, and the caller counts a
    // failure.
    for (int tries = 0; tries < 120; tries++) {
        r = harness::upload(port, handle, key, start, text);
        if (r.status != 503) break;
        (*busy)++;
        usleep(500000);
    }
    return r;
}

// A worker replaying `text`, `times` times one after another: its mean
// time in ms (the process's start included) and its peak memory in kB.
double time_worker(const std::string& text, const std::string& date, const std::string& name, unsigned seed,
                   int times, long* kb) {
    std::string dir = harness::make_folder("load");
    std::string file = dir + "/day.rec";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    auto began = std::chrono::steady_clock::now();
    for (int n = 0; n < times; n++) {
    pid_t pid = fork();
    if (pid == 0) {
        // Each child opens the file anew, so each reads the recording from its first byte. Its
        // answer goes to /dev/null, as only time and memory are wanted.
        int in = open(file.c_str(), O_RDONLY);
        int null = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(null, 1);
        std::string program = harness::bin_dir() + "/cota-verify", s = std::to_string(seed);
        execl(program.c_str(), program.c_str(), date.c_str(), name.c_str(), s.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit leaves without the parent's exit handlers and
        // without flushing output buffers copied by the fork.
        _exit(127);
    }
    int status = 0;
    struct rusage use = {};
    // wait4 reports the use of this one child, apart from the servers and earlier workers. The
    // exit status is not looked at, so a refused recording can be timed as well. *kb is only ever
    // raised: the caller starts it at 0.
    wait4(pid, &status, 0, &use);
    *kb = std::max(*kb, use.ru_maxrss);
    }
    // Wall-clock time over the whole loop: 20 workers in 3 seconds give 150 ms each.
    double ms = 1000 * seconds_since(began) / times;
    harness::remove_folder(dir);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for a word that is no number, and the range check below turns that into the
    // usage line.
    int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    int at_once = argc > 2 ? std::atoi(argv[2]) : 50;
    // Each player's run is another of the scripted player's variants.
    if (runs < 1 || runs > 1024 || at_once < 1 || at_once > 200) {
        std::fprintf(stderr, "usage: board-load [RUNS [AT_ONCE]]\n");
        return 2;
    }
    harness::cluster pg;
    if (!harness::start_cluster(&pg)) return 1;
    harness::server a, b;
    // The limits are switched off with 0 because all players come from one address. The queue
    // stays short: 4 workers and 16 waiting uploads can be fewer than the uploads sent at once, so
    // 503 answers are expected and counted as busy, not as failures.
    std::vector<std::string> words = {"--db", pg.address, "--workers", "4", "--queue", "16", "--rate", "0",
                                      "--handle-rate", "0", "--handles-per-address", "0"};
    int bad = 0;
    if (!harness::start(&a, words)) {
        std::fprintf(stderr, "board-load: the first server did not start\n");
        harness::stop_cluster(&pg);
        return 1;
    }
    // The days are made from the secret, so the second server must use the first one's to hand out
    // the same start. The first has to be up by now, since it makes that secret in its home when
    // it starts.
    words.insert(words.end(), {"--secret-file", a.home + "/cota-server/secret"});
    if (!harness::start(&b, words)) {
        std::fprintf(stderr, "board-load: the second server did not start\n");
        bad = 1;
    }
    // Marks this program's handles, such as "l1234-7", so that the check of the boards can pick
    // them out.
    std::string prefix = "l" + std::to_string(getpid() % 10000) + "-";
    std::string date, name, text;
    std::vector<std::string> texts;
    unsigned seed = 0;
    if (!bad) {
        // Handle "x" takes a start just to learn the day's date, name and seed. It uploads nothing
        // and is left out when the boards are checked.
        harness::reply first = harness::post(a.port, "/api/starts",
                                             json{{"handle", prefix + "x"}, {"key", harness::new_key()}}.dump());
        // With exceptions off, a body that is no JSON gives a discarded value; the fields are read
        // only after a 200.
        json s = json::parse(first.body, nullptr, false);
        if (first.status == 200) {
            date = s["date"];
            name = s["name"];
            seed = s["seed"];
            // A run is kept for one start only: each player plays its own.
            texts.resize(static_cast<size_t>(runs));
            const std::string floors = harness::board_floors(a.home, date);
            // The shared counter gives each index to one thread. The vector already has its full
            // size and each thread writes its own elements, so no lock is needed.
            std::atomic<int> made{0};
            std::vector<std::thread> makers;
            for (int t = 0; t < 6; t++)
                makers.emplace_back([&] {
                    for (int i; (i = made++) < runs;)
                        texts[static_cast<size_t>(i)] = harness::daily_recording(name, seed, date, i, 0, floors);
                });
            for (std::thread& t : makers) t.join();
            text = texts[0];
            // One missing recording empties the text and so fails the whole day below; otherwise
            // the text stays the first player's run, used again to time a worker.
            for (const std::string& t : texts)
                if (t.empty()) text.clear();
        }
        if (text.empty()) {
            std::fprintf(stderr, "board-load: no day's run to upload\n");
            bad = 1;
        }
    }
    std::atomic<int> next{0}, failed{0}, busy{0}, moves{0};
    std::mutex lock;
    std::map<std::string, int> accepted;
    auto began = std::chrono::steady_clock::now();
    if (!bad) {
        std::vector<std::thread> threads;
        for (int t = 0; t < at_once; t++)
            threads.emplace_back([&] {
                // The upload helper counts through a plain int pointer, so each thread keeps its
                // own number and adds it to the shared one when it is done.
                int mine_busy = 0;
                for (int i; (i = next++) < runs;) {
                    std::string handle = prefix + std::to_string(i), key = harness::new_key();
                    // Start and upload go to different servers, so each run depends on the shared
                    // database. Player 10 starts at a, uploads to b and sends the second copy to
                    // a; player 11 starts at b and uploads to a.
                    int here = i % 2 ? b.port : a.port, there = i % 2 ? a.port : b.port;
                    harness::reply s = harness::post(here, "/api/starts", json{{"handle", handle}, {"key", key}}.dump());
                    json got = json::parse(s.body, nullptr, false);
                    if (s.status != 200 || got.is_discarded()) {
                        std::fprintf(stderr, "board-load: start %d: %d %s\n", i, s.status, s.body.c_str());
                        failed++;
                        continue;
                    }
                    long long start = got["start"];
                    // Players 0, 10, 20 and so on send the same text twice. The second copy must
                    // get a 200 too, but it is not entered as another accepted run.
                    for (int copy = 0; copy < (i % 10 == 0 ? 2 : 1); copy++) {
                        harness::reply r = upload_until_taken(copy ? here : there, handle, key, start,
                                                            texts[static_cast<size_t>(i)], &mine_busy);
                        if (r.status != 200) {
                            std::fprintf(stderr, "board-load: upload %d: %d %s\n", i, r.status, r.body.c_str());
                            failed++;
                            break;
                        }
                        if (copy == 0) {
                            json run = json::parse(r.body, nullptr, false);
                            moves += run.value("moves", 0);
                            // The map is shared by the threads and needs the lock; the counters
                            // beside it are atomic.
                            std::lock_guard<std::mutex> hold(lock);
                            accepted[handle]++;
                        }
                    }
                }
                busy += mine_busy;
            });
        for (std::thread& t : threads) t.join();
    }
    // Covers starts, uploads and the waits after a 503, but not the making of the recordings,
    // which ended before the clock was started.
    double took = seconds_since(began);
    // Both servers' boards: every accepted run once, none else.
    for (harness::server* s : {&a, &b}) {
        if (bad) break;
        harness::reply r = harness::get(s->port, "/api/board?date=" + date);
        json list = json::parse(r.body, nullptr, false);
        std::map<std::string, int> listed;
        if (!list.is_discarded())
            for (const json& x : list["runs"]) {
                std::string h = x["handle"];
                if (h.compare(0, prefix.size(), prefix) == 0 && h != prefix + "x") listed[h]++;
            }
        int twice = 0, lost = 0;
        // "Twice" counts handles with more than one row, "lost" counts accepted handles with no
        // row.
        for (const auto& kv : listed) twice += kv.second > 1;
        for (const auto& kv : accepted) lost += listed.count(kv.first) == 0;
        std::printf("board_%s_runs %zu\nboard_%s_twice %d\nboard_%s_lost %d\n", s == &a ? "a" : "b", listed.size(),
                    s == &a ? "a" : "b", twice, s == &a ? "a" : "b", lost);
        // The size check catches what the other two cannot: a player whose upload was never
        // accepted is not lost, but with 997 handles listed for 1000 runs the test still fails.
        if (listed.size() != static_cast<size_t>(runs) || twice || lost) bad = 1;
    }
    if (!bad) {
        int m = moves / runs;
        std::printf("runs %d\nat_once %d\nfailed %d\nbusy_answers %d\n", runs, at_once, failed.load(), busy.load());
        std::printf("seconds %.1f\nsubmissions_per_second %.0f\n", took, runs / took);
        std::printf("moves_per_run %d\n", m);
        long kb = 0;
        double ms = time_worker(text, date, name, seed, 20, &kb);
        // A recording refused at its first line: the worker's start alone.
        long none = 0;
        double base = time_worker("cota-recording 2\n", date, name, seed, 20, &none);
        std::printf("worker_ms_per_run %.1f\nworker_start_ms %.1f\n", ms, base);
        // Scales the mean to 1000 moves, process start included: 150 ms for 500 moves gives 300.
        // Without moves it prints 0 rather than divide by zero.
        std::printf("worker_ms_per_1000_moves %.0f\n", m > 0 ? ms * 1000 / m : 0.0);
        // The peaks are read while both servers still run, because a process's /proc entry goes
        // with it.
        std::printf("server_a_peak_kb %ld\nserver_b_peak_kb %ld\nworker_peak_kb %ld\n", harness::peak_kb(a.pid),
                    harness::peak_kb(b.pid), kb);
    }
    if (failed) bad = 1;
    // Both are stopped even after an earlier failure. A server that never came up gives -1 here,
    // which counts as bad too.
    int sa = harness::stop(&a), sb = harness::stop(&b);
    if (sa != 0 || sb != 0) bad = 1;
    harness::remove_folder(a.home);
    harness::remove_folder(b.home);
    // The cluster goes last, after the servers that use it have ended.
    harness::stop_cluster(&pg);
    std::fprintf(stderr, "board-load: %s\n", bad ? "FAILED" : "every run counted once, none lost");
    return bad;
}
