// cota-server's command line.
#pragma once
#include <string>

namespace serveropts {

struct settings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db;           // "" for the data folder's board.db
    std::string site;         // --site DIR, served under /play/; "" none
    std::string secret_file;  // "" for the data folder's secret
    int workers = 0;          // 0: one per core
    int queue = -1;           // -1: four per worker
    int rate = 120;           // requests a minute from one address (0: no limit)
    int handle_rate = 12;     // starts and uploads a minute for one handle (0: no limit)
    int verify_seconds = 30;  // each replay's CPU and wall-clock time
    int verify_memory = 512;  // each replay's memory, MB
    int handles_per_address = 3;  // new handles a day from one address (0: no limit)
    long clock_offset = 0;    // seconds added to the clock: a hidden option, for the tests' days
    bool behind_proxy = false;  // --behind-proxy: the address is the proxy's X-Forwarded-For
};

// 0 to go on; 1 after --help or --version printed their text; 2 after one
// line saying what was wrong and the usage line on standard error.
int parse(int argc, char** argv, settings* out);
std::string help_text();

}  // namespace serveropts
