/*
 * Runs what a board test needs and talks to it over 127.0.0.1. A test may start a cluster and pass
 * its address to start(), which leaves the server's process, port and home in the struct; the port
 * then serves the requests, and the home lets board_floors() read the secret kept there. Those
 * floors go into daily_recording(), whose text upload() sends. Failures come back as false, an
 * empty text or a reply holding the error. stop() leaves the home folder, so the test removes it.
 */
#include "harness.h"

#include "boardday.h"
#include "floorlist.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace harness {

namespace {

int shell(const std::string& command) {
    int rc = std::system(command.c_str());
    // Gives the command's exit code, or -1 when it did not end by itself, so callers need only
    // compare with 0.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs as the unprivileged user when we are root, as PostgreSQL insists.
std::string as_owner(const std::string& command) {
    // The command is put between single quotes, so it must hold none itself; the PostgreSQL
    // commands below use double quotes for that reason.
    if (geteuid() != 0) return command;
    return "runuser -u nobody -- sh -c '" + command + "'";
}

const char* PG_BIN = "/usr/lib/postgresql/15/bin";

}  // namespace

std::string bin_dir() {
    const char* b = getenv("COTA_BIN_DIR");
    // A variable that is set but empty counts as not set.
    return b && *b ? b : COTA_DEFAULT_BIN_DIR;
}

std::string make_folder(const std::string& what) {
    std::string tmpl = "/tmp/cota-" + what + "-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so it needs a writable buffer with its own
    // end mark.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    return buf.data();
}

void remove_folder(const std::string& path) {
    // Deletes only below the "/tmp/cota-" prefix, 10 characters long, and refuses a quote that
    // would end the shell's quoting. An empty path, as from a failed make_folder(), does nothing.
    if (path.compare(0, 10, "/tmp/cota-") == 0 && path.find('\'') == std::string::npos) shell("rm -rf '" + path + "'");
}

int free_port() {
    // Binding to port 0 lets the system choose an unused port, and getsockname tells which one. 0
    // comes back when either call fails.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool start(server* s, const std::vector<std::string>& args, const std::string& home) {
    // Passing an earlier server's home starts a new one on the same data folder; otherwise a new
    // folder is made.
    s->home = home.empty() ? make_folder("board") : home;
    int out[2];
    if (pipe(out) != 0) return false;
    std::string program = s->program.empty() ? bin_dir() + "/cota-server" : s->program;
    // With port 0 the server takes a port of its own, which is read from its first line of output
    // below.
    std::vector<std::string> words = {program, "--listen", "127.0.0.1:0"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so that vector must not change between here
    // and execv.
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("XDG_DATA_HOME", s->home.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its copy of the write end: otherwise read() would not see the end of
    // the output when the server dies early, and the loop would wait out its 20 seconds.
    close(out[1]);
    s->pid = pid;
    std::string said;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p = {out[0], POLLIN, 0};
        // Waits in slices of 200 ms so that the deadline is looked at even when the server says
        // nothing.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    size_t at = said.find("http://127.0.0.1:");
    if (at == std::string::npos) {
        // No address was printed, so the child is ended and reaped here; the caller has no process
        // left to stop.
        stop(s);
        return false;
    }
    s->port = std::atoi(said.c_str() + at + 17);
    return s->port > 0;
}

int stop(server* s) {
    // Also guards kill(): a pid of 0 or -1 would signal a whole group of processes instead of one.
    if (s->pid <= 0) return -1;
    kill(s->pid, SIGTERM);
    int status = 0;
    // Up to 1000 looks, 10 ms apart, give the server about 10 seconds to end by itself before
    // SIGKILL.
    for (int i = 0; i < 1000; i++) {
        if (waitpid(s->pid, &status, WNOHANG) == s->pid) {
            s->pid = -1;
            // Death by a signal is told as 128 plus its number, as shells do: SIGTERM gives 143,
            // and the SIGKILL below 137. A clean end gives the server's own code.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (i == 999) break;
        usleep(10000);
    }
    kill(s->pid, SIGKILL);
    waitpid(s->pid, &status, 0);
    s->pid = -1;
    return 128 + SIGKILL;
}

long peak_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    // VmHWM is the peak resident memory in kB. atol skips the blanks after the colon and stops
    // before the unit. A process that is gone has no such file, which gives 0.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

namespace {
reply answer(const httplib::Result& r) {
    reply out;
    // No answer at all, such as a refused connection: the error's text takes the body's place and
    // the status keeps its default.
    if (!r) {
        out.body = httplib::to_string(r.error());
        return out;
    }
    out.status = r->status;
    out.body = r->body;
    out.retry_after = r->get_header_value("Retry-After");
    out.nosniff = r->get_header_value("X-Content-Type-Options");
    out.length = r->get_header_value("X-Cota-Length");
    out.outcome = r->get_header_value("X-Cota-Outcome");
    return out;
}
// Each request makes its own client, so threads that send at once share no connection. The
// timeouts are in seconds.
httplib::Client client(int port) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(10);
    c.set_read_timeout(60);
    c.set_write_timeout(60);
    return c;
}
}  // namespace

reply get(int port, const std::string& path) { return answer(client(port).Get(path.c_str())); }

namespace {
httplib::Headers headers_of(const std::vector<std::pair<std::string, std::string>>& headers) {
    httplib::Headers h;
    for (const auto& kv : headers) h.emplace(kv.first, kv.second);
    return h;
}
}  // namespace

reply get_with(int port, const std::string& path, const std::vector<std::pair<std::string, std::string>>& headers) {
    return answer(client(port).Get(path.c_str(), headers_of(headers)));
}

reply post(int port, const std::string& path, const std::string& body,
           const std::vector<std::pair<std::string, std::string>>& headers) {
    return answer(client(port).Post(path.c_str(), headers_of(headers), body, "text/plain"));
}

reply upload(int port, const std::string& handle, const std::string& key, long long start, const std::string& text) {
    return post(port, "/api/runs", text,
                {{"X-Cota-Handle", handle}, {"X-Cota-Key", key}, {"X-Cota-Start", std::to_string(start)}});
}

bool start_cluster(cluster* c) {
    c->dir = make_folder("pg");
    if (c->dir.empty()) return false;
    // 65534 is nobody's id, the user as_owner() switches to; initdb must be able to write in this
    // folder.
    if (geteuid() == 0 && (chown(c->dir.c_str(), 65534, 65534) != 0)) return false;
    c->port = free_port();
    std::string d = c->dir;
    // The cd gives the other user a working folder it may enter. Trust authentication means the
    // address below needs no password.
    std::string init = std::string("cd ") + d + " && " + PG_BIN + "/initdb -D " + d + "/data -A trust -U cota -E UTF8 --no-sync >" + d + "/initdb.log 2>&1";
    // -w makes pg_ctl wait, up to 60 seconds, until the server takes connections, so a test can
    // connect right after. fsync is off because this data need not survive a crash.
    std::string run = std::string("cd ") + d + " && " + PG_BIN + "/pg_ctl -D " + d + "/data -l " + d +
                      "/server.log -w -t 60 -o \"-c listen_addresses=127.0.0.1 -p " + std::to_string(c->port) +
                      " -k " + d + " -c fsync=off -c max_connections=40\" start >/dev/null 2>&1";
    if (shell(as_owner(init)) != 0) {
        // The folder stays after a failure so that the log named here can be read.
        std::cerr << "initdb failed; see " << d << "/initdb.log" << std::endl;
        return false;
    }
    if (shell(as_owner(run)) != 0) {
        std::cerr << "pg_ctl start failed; see " << d << "/server.log" << std::endl;
        return false;
    }
    c->address = "postgresql://cota@127.0.0.1:" + std::to_string(c->port) + "/postgres";
    return true;
}

void stop_cluster(cluster* c) {
    if (c->dir.empty()) return;
    // An immediate stop skips the orderly shutdown, as the data is deleted next. Clearing the
    // folder's name afterwards makes a second call do nothing.
    shell(as_owner(std::string("cd ") + c->dir + " && " + PG_BIN + "/pg_ctl -D " + c->dir +
                   "/data -m immediate -w -t 30 stop >/dev/null 2>&1"));
    remove_folder(c->dir);
    c->dir.clear();
}

bool drop_connections(const cluster& c) {
    // Leaves out psql's own connection, which would otherwise end itself. The result is true when
    // the statement ran, even if there was no other connection to end.
    std::string sql = "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                      " WHERE pid <> pg_backend_pid() AND datname = current_database()";
    return shell(as_owner(std::string(PG_BIN) + "/psql -h 127.0.0.1 -p " + std::to_string(c.port) +
                          " -U cota -d postgres -Atqc \"" + sql + "\" >/dev/null")) == 0;
}

std::string new_key() {
    std::random_device rd;
    static const char digits[] = "0123456789abcdef";
    std::string k;
    // 64 hex digits make 256 random bits; 16 divides the generator's range evenly, so no digit is
    // favoured.
    for (int i = 0; i < 64; i++) k += digits[rd() % 16];
    return k;
}

std::string board_floors(const std::string& home, const std::string& date, int deepest) {
    std::string secret;
    if (boardday::load_secret(home + "/cota-server/secret", false, &secret)) return "";
    floorlist::floors out;
    // Begins at 2, where the floor list's text begins. The seeds come from the server's own
    // secret, so they are the ones for that day on that server.
    for (int floor = 2; floor <= deepest; floor++) {
        boardday::floor_seeds f = boardday::floor_of(secret, date, floor);
        out.push_back({f.dungeon, f.clock});
    }
    return floorlist::text(out);
}

std::string daily_recording(const std::string& name, unsigned seed, const std::string& date, int variant,
                            int waits, const std::string& floors, bool down) {
    std::string dir = make_folder("rec");
    std::string file = dir + "/day.rec";
    // The dummy video driver lets the program run without a screen.
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software '" + bin_dir() + "/make-daily' " + name +
                      " " + std::to_string(seed) + " " + date + " '" + file + "' " + std::to_string(variant) +
                      " " + std::to_string(waits) + (floors.empty() ? "" : " '" + floors + "'") +
                      (down ? " down" : "");
    std::string text;
    // The text stays empty when the program fails, which is how callers see it. The folder is
    // removed in both cases, but only after the file has been read.
    if (shell(cmd) == 0) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    remove_folder(dir);
    return text;
}

}  // namespace harness
