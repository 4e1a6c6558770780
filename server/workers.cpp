/*
 * Runs the verifier as a child process for each recording and turns its exit and its one line into
 * an answer. A caller first takes a place under the mutex, waiting on the condition variable if
 * the queue has room, then forks, feeds and reaps the child with the mutex released, and last
 * gives the place back and wakes one waiter. The program path and limits are read without the
 * mutex, so they must be set before the first check and left alone after it.
 */
#include "workers.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace workers {

namespace {

std::string program;
limits lim;
std::mutex lock;
std::condition_variable freed;
int busy = 0, queued = 0;

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void set_limit(int what, rlim_t value) {
    struct rlimit r = {value, value};
    setrlimit(what, &r);
}

// One worker from start to end: the recording on its standard input, its one
// line of answer from its standard output.
answer failed(const std::string& why) {
    std::fprintf(stderr, "cota-server: worker: %s\n", why.c_str());
    answer a;
    a.why = why;
    return a;
}

answer run_worker(const std::string& recording, const verify::expect& want) {
    answer a;
    std::string seed = std::to_string(want.seed);
    // A sealed day's floors as the fifth word ("-" none yet to check).
    std::string floors = floorlist::text(want.floors);
    if (floors.empty()) floors = "-";
    // Built before the fork, as allocating in the child of a threaded process could deadlock. For
    // an unsealed day the first nullptr ends the list early, and the worker tells the two kinds of
    // day apart by that count.
    const char* argv[] = {program.c_str(), want.date.c_str(), want.name.c_str(), seed.c_str(),
                          want.sealed ? floors.c_str() : nullptr, nullptr};
    const char* envp[] = {"LC_ALL=C", nullptr};
    int in[2], out[2];
    // Close-on-exec keeps these ends out of a worker that another thread starts meanwhile; a stray
    // copy of a write end would hold back the end of file.
    if (pipe2(in, O_CLOEXEC) != 0) return failed(std::string("no pipe: ") + std::strerror(errno));
    if (pipe2(out, O_CLOEXEC) != 0) {
        int e = errno;
        ::close(in[0]);
        ::close(in[1]);
        return failed(std::string("no pipe: ") + std::strerror(e));
    }
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t pid = fork();
    int fork_errno = errno;
    if (pid == 0) {
        // Only calls safe between fork and exec from here.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(devnull, 2);
        syscall(SYS_close_range, 3u, ~0u, 0u);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives fork and exec, so signals blocked in the calling thread would
        // stay blocked in the worker.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        set_limit(RLIMIT_CPU, static_cast<rlim_t>(lim.cpu_seconds));
        if (lim.memory_mb > 0) set_limit(RLIMIT_AS, static_cast<rlim_t>(lim.memory_mb) << 20);
        set_limit(RLIMIT_FSIZE, 0);
        set_limit(RLIMIT_CORE, 0);
        set_limit(RLIMIT_NOFILE, 16);
        execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (devnull >= 0) ::close(devnull);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return failed(std::string("cannot fork: ") + std::strerror(fork_errno));
    }
    // A blocking write to a worker that has stopped reading would hang here, past the deadline.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    long long deadline = now_ms() + 1000LL * lim.wall_seconds;
    size_t sent = 0;
    std::string said;
    bool writing = true, reading = true, killed = false, timed_out = false;
    while (reading) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = timed_out = true;
            break;
        }
        pollfd fds[2];
        int n = 0;
        fds[n++] = {out[0], POLLIN, 0};
        if (writing) fds[n++] = {in[1], POLLOUT, 0};
        if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left)) < 0 && errno != EINTR) break;
        if (writing && fds[1].revents) {
            ssize_t w = write(in[1], recording.data() + sent, recording.size() - sent);
            if (w > 0) sent += static_cast<size_t>(w);
            // Closing the pipe is what tells the worker that the recording is complete. A failed
            // write ends only the sending; the answer is still read.
            if ((w < 0 && errno != EAGAIN) || sent == recording.size()) {
                ::close(in[1]);
                writing = false;
            }
        }
        if (fds[0].revents) {
            char buf[512];
            ssize_t r = read(out[0], buf, sizeof buf);
            // Output past the cap is read and dropped, so the worker never blocks on a full pipe.
            // The text can reach 4095 + 512 = 4607 bytes.
            if (r > 0 && said.size() < 4096) said.append(buf, static_cast<size_t>(r));
            if (r == 0 || (r < 0 && errno != EAGAIN)) reading = false;
        }
    }
    if (writing) ::close(in[1]);
    ::close(out[0]);
    int wstatus = 0;
    // After a closed output the worker is ending; one that lingers is ended.
    for (int i = 0; waitpid(pid, &wstatus, WNOHANG) == 0; i++) {
        if (i == 200 && !killed) kill(pid, SIGKILL), killed = true;
        usleep(5000);
    }
    // A timeout sets both flags, so it is asked first; both come before the signal test, which
    // would report our own SIGKILL as a crash.
    if (timed_out) return failed("timed out after " + std::to_string(lim.wall_seconds) + " s");
    if (killed) return failed("gave no answer and did not end");
    if (WIFSIGNALED(wstatus)) {
        int sig = WTERMSIG(wstatus);
        // The CPU limit sends SIGXCPU; out of memory a replay aborts or faults.
        std::string what = sig == SIGXCPU ? "killed at its CPU limit"
                                          : "killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
        if (sig == SIGABRT || sig == SIGSEGV || sig == SIGBUS) what += " (at its memory limit?)";
        return failed(what);
    }
    if (WEXITSTATUS(wstatus) == 127) return failed("could not run " + program);
    if (WEXITSTATUS(wstatus) != 0) return failed("exited with status " + std::to_string(WEXITSTATUS(wstatus)));
    if (said.empty() || said.back() != '\n') return failed("gave no answer");
    said.pop_back();
    if (said.compare(0, 8, "refused ") == 0) {
        a.is = REFUSED;
        a.run.error = said.substr(8);
        return a;
    }
    char word[16] = "";
    // Four fields are enough, as the wants part is optional: "ok stopped 3 2 140" gives 4 and
    // leaves wants at 0, and with " wants 4" added it gives 5.
    if (std::sscanf(said.c_str(), "ok %15s %d %d %d wants %d", word, &a.run.floor, &a.run.level, &a.run.moves,
                    &a.run.wants) >= 4) {
        a.is = VERIFIED;
        a.run.outcome = word;
        return a;
    }
    return failed("answered '" + said.substr(0, 80) + "'");
}

}  // namespace

void configure(const std::string& path, const limits& l) {
    program = path;
    lim = l;
    // With no workers allowed, the wait in check would never end.
    if (lim.workers < 1) lim.workers = 1;
    if (lim.queue < 0) lim.queue = 0;
}

answer check(const std::string& recording, const verify::expect& want) {
    {
        std::unique_lock<std::mutex> hold(lock);
        // With 1 worker and a queue of 8, nine uploads are taken and a tenth is turned away.
        if (busy >= lim.workers && queued >= lim.queue) {
            answer a;
            a.is = BUSY;
            return a;
        }
        // Counted even when a worker is free; the wait then returns without releasing the mutex,
        // so nobody sees the passing count.
        queued++;
        freed.wait(hold, [] { return busy < lim.workers; });
        queued--;
        busy++;
    }
    answer a = run_worker(recording, want);
    {
        std::lock_guard<std::mutex> hold(lock);
        busy--;
    }
    freed.notify_one();
    return a;
}

int running() {
    std::lock_guard<std::mutex> hold(lock);
    return busy;
}

int waiting() {
    std::lock_guard<std::mutex> hold(lock);
    return queued;
}

}  // namespace workers
