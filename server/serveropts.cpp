/*
 * Turns the command line into a settings value. parse() walks the words once, left to right,
 * filling a local copy, and hands it to the caller at the very end, so after help, version or an
 * error *out is untouched. Whole-number options are rows of a table that ties a name to its bounds
 * and its field; the others are matched by name. A repeated option overwrites the earlier value.
 */
#include "serveropts.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace serveropts {

namespace {

const char* USAGE =
    "usage: cota-server [--listen HOST:PORT] [--db sqlite:PATH|postgresql://...] [--site DIR]\n"
    "                   [--workers N] [--secret-file FILE] [--queue N] [--rate N] [--handle-rate N]\n"
    "                   [--verify-seconds N] [--verify-memory MB] [--handles-per-address N]\n"
    "                   [--behind-proxy]\n";

// Takes digits alone, so a sign, a blank or a unit is refused. Nine digits at most, 999999999, fit
// an int, so atoi cannot overflow. *out is written only on success, which lets callers pass a
// settings field directly.
bool number(const std::string& text, int lo, int hi, int* out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int v = std::atoi(text.c_str());
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The options that take a whole number, with its bounds.
struct numeric {
    const char* name;
    int lo, hi;
    // A pointer to member: it names a field without naming an object, so one line in parse() can
    // store into whichever field the row chooses.
    int settings::*field;
};
// The bounds apply to typed values, not to the defaults: workers' 0 and queue's -1 lie outside
// them, so "--workers 0" is refused and 0 there still means the option was not given. A new row is
// accepted by parse() at once, but the help text has to be extended by hand.
const numeric NUMERIC[] = {
    {"--workers", 1, 1024, &settings::workers},
    {"--queue", 0, 100000, &settings::queue},
    {"--rate", 0, 1000000, &settings::rate},
    {"--handle-rate", 0, 1000000, &settings::handle_rate},
    {"--verify-seconds", 1, 3600, &settings::verify_seconds},
    {"--verify-memory", 0, 65536, &settings::verify_memory},
    {"--handles-per-address", 0, 1000000, &settings::handles_per_address},
};

// Null is no error by itself: parse() then compares the word with the options that take a text.
const numeric* numeric_of(const std::string& name) {
    for (const numeric& n : NUMERIC)
        if (name == n.name) return &n;
    return nullptr;
}

// The 2 is parse()'s own result for a bad command line, so a caller can return this call directly.
int fail(const std::string& line) {
    std::cerr << "cota-server: " << line << "\n" << USAGE;
    return 2;
}

}  // namespace

std::string help_text() {
    return std::string(USAGE) +
           "\n"
           "The board of today's run of Crypt of the Ash Tyrant: hands out each day's\n"
           "hidden start, replays every uploaded recording before it ranks it, and\n"
           "shows the day's runs at /.\n"
           "\n"
           "  --listen HOST:PORT   where to listen (default 127.0.0.1:8080)\n"
           "  --db sqlite:PATH     the board in an SQLite file (default\n"
           "                       $XDG_DATA_HOME/cota-server/board.db)\n"
           "  --db postgresql://USER@HOST/DB\n"
           "                       the board in PostgreSQL, shared by several servers\n"
           "  --site DIR           serve the browser build from DIR under /play/\n"
           "  --workers N          replays at once (default: one per core)\n"
           "  --secret-file FILE   the secret the days are made from (default\n"
           "                       $XDG_DATA_HOME/cota-server/secret, made at first start)\n"
           "  --queue N            uploads waiting for a worker before 503 (default 4 per worker)\n"
           "  --rate N             requests a minute from one address, 0 no limit (default 120)\n"
           "  --handle-rate N      starts and uploads a minute for one handle (default 12)\n"
           "  --verify-seconds N   each replay's CPU and wall-clock time (default 30)\n"
           "  --verify-memory MB   each replay's memory (default 512)\n"
           "  --handles-per-address N\n"
           "                       new handles one address makes a day, 0 no limit (default 3)\n"
           "  --behind-proxy       rate-limit by the address the proxy in front adds last\n"
           "                       to X-Forwarded-For, not by the proxy's own\n"
           "  -h, --help           this text\n"
           "  --version            the version\n";
}

int parse(int argc, char** argv, settings* out) {
    settings s;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Answered as soon as it is met: the words after it are not looked at, while a mistake
        // before it has already ended the parse.
        if (a == "--help" || a == "-h") {
            std::cout << help_text();
            return 1;
        }
        if (a == "--version") {
            std::cout << "cota-server " << COTA_VERSION << "\n";
            return 1;
        }
        if (a == "--behind-proxy") {
            s.behind_proxy = true;
            continue;
        }
        const numeric* num = numeric_of(a);
        // The name is checked before its value, so an unknown word at the end of the line is
        // called unknown rather than short of a value.
        if (!num && a != "--listen" && a != "--db" && a != "--site" && a != "--secret-file" && a != "--clock-offset")
            return fail("unknown option '" + a + "'");
        if (i + 1 >= argc) return fail(a + " needs a value");
        // Takes the next word whatever it looks like: in "--db --site" the value is "--site",
        // which the address check then refuses.
        std::string v = argv[++i];
        if (a == "--listen") {
            // Splits at the last colon, so a host may hold colons itself: "::1:8080" gives host
            // "::1" and port 8080. An empty host is refused; port 0 is allowed, and the test
            // harness relies on it.
            size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 || !number(v.substr(colon + 1), 0, 65535, &s.port))
                return fail("--listen needs HOST:PORT");
            s.host = v.substr(0, colon);
        } else if (a == "--db") {
            if (v.compare(0, 7, "sqlite:") != 0 && v.compare(0, 13, "postgresql://") != 0 &&
                v.compare(0, 11, "postgres://") != 0)
                return fail("--db needs sqlite:PATH or a postgresql:// address");
            s.db = v;
        } else if (a == "--site") {
            s.site = v;
        } else if (a == "--secret-file") {
            s.secret_file = v;
        } else if (a == "--clock-offset") {
            // Not in the help: the tests' way to a server whose day is another.
            int magnitude = 0;
            // number() takes no sign, so the minus is cut off here and put back below: "-3600" is
            // checked as 3600 and stored as -3600. A lone "-" is left whole and fails as no
            // number. The bound, 34560000, fits number()'s nine digits.
            bool minus = v.size() > 1 && v[0] == '-';
            if (!number(minus ? v.substr(1) : v, 0, 400 * 86400, &magnitude))
                return fail("--clock-offset needs seconds, at most 400 days either way");
            s.clock_offset = minus ? -magnitude : magnitude;
        } else if (num) {
            // Reads as the field of s that the row names, since -> binds tighter than .* does.
            if (!number(v, num->lo, num->hi, &(s.*num->field)))
                return fail(a + " needs a number from " + std::to_string(num->lo) + " to " + std::to_string(num->hi));
        }
    }
    *out = s;
    return 0;
}

}  // namespace serveropts
