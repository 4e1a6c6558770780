// What the board's tests share: a cota-server started as a process of its
// own on a free loopback port, a private PostgreSQL cluster, the requests,
// and day's runs played by the scripted player.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// The build's bin/ folder (cota-server, cota-verify, make-daily).
std::string bin_dir();
// A new empty folder under /tmp, removed by remove_folder.
std::string make_folder(const std::string& what);
void remove_folder(const std::string& path);

struct server {
    pid_t pid = -1;
    int port = 0;
    std::string home;     // its XDG_DATA_HOME
    std::string program;  // "" for the build's cota-server
};
// Starts cota-server on 127.0.0.1 with `args` (and a data folder of its own
// under `home` when given, else a new one); false when it did not say it
// was listening within 20 s.
bool start(server* s, const std::vector<std::string>& args, const std::string& home = "");
// SIGTERM, then SIGKILL after 10 s; its exit status (128 + signal when killed).
int stop(server* s);
// Peak resident memory of a running process, in kB.
long peak_kb(pid_t pid);

struct reply {
    int status = 0;  // 0: no answer
    std::string body;
    std::string retry_after;
    std::string nosniff;  // X-Content-Type-Options
    std::string length, outcome;  // X-Cota-Length, X-Cota-Outcome
};
reply get(int port, const std::string& path);
reply get_with(int port, const std::string& path, const std::vector<std::pair<std::string, std::string>>& headers);
reply post(int port, const std::string& path, const std::string& body,
           const std::vector<std::pair<std::string, std::string>>& headers = {});
// Uploads a recording as the client does.
reply upload(int port, const std::string& handle, const std::string& key, long long start, const std::string& text);

// A private PostgreSQL cluster on a free loopback port, run as an
// unprivileged user when the tests run as root: its postgresql:// address,
// "" when it could not be started (the reason on standard error).
struct cluster {
    std::string dir, address;
    int port = 0;
};
bool start_cluster(cluster* c);
void stop_cluster(cluster* c);
// Ends every other connection to the cluster, as a restart of the database
// would: false when that could not be asked.
bool drop_connections(const cluster& c);

// A key as a client makes one: 64 hex digits.
std::string new_key();
// The recording of a day's run of `name` from `seed` on `date`, played to
// its death by the scripted player; "" on failure. Each `variant` from 0 to
// 1023 is another run of the start (its first ten moves differ); `waits`
// waits come before the scripted walk. With `floors` (floorlist's text, "-"
// for none) the day is sealed and those are its floors; `down` heads for
// the ladders instead of the monsters, and leaves once the floors are used up.
std::string daily_recording(const std::string& name, unsigned seed, const std::string& date, int variant = -1,
                            int waits = 0, const std::string& floors = "", bool down = false);
// The floors of a sealed day from floor 2 to `deepest` as the server whose
// data folder is under `home` hands them out (floorlist's text).
std::string board_floors(const std::string& home, const std::string& date, int deepest = 12);
// A free TCP port on 127.0.0.1.
int free_port();

}  // namespace harness
