/*
 * Turns a secret and a UTC date into repeatable dungeon names and seeds. load_secret supplies the
 * secret; of and floor_of feed it with the date to HMAC-SHA256, trying numbered candidates until
 * the walk code accepts one. Both keep results in static caches and share generator_lock, so the
 * search runs in one thread at a time. Dates travel as strings, with parse_date checking them
 * before any day arithmetic.
 */
#include "boardday.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "shell/utctime.h"

namespace boardday {

namespace {

// High nibble first, so byte 0xa7 becomes "a7" and n bytes give 2n characters.
std::string hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Checks the shape first, so the std::stoi calls see digits only, then the calendar by a round
// trip: timegm turns 2023-02-30 into March 2, which formats as 2023-03-02 and no longer matches.
bool parse_date(const std::string& date, struct tm* tm) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    *tm = {};
    tm->tm_year = std::stoi(date.substr(0, 4)) - 1900;
    tm->tm_mon = std::stoi(date.substr(5, 2)) - 1;
    tm->tm_mday = std::stoi(date.substr(8, 2));
    // Noon keeps a valid date's time_t away from -1, which is also timegm's error value and stands
    // for 23:59:59 on 1969-12-31.
    tm->tm_hour = 12;
    // timegm normalizes the struct it is given, so a copy goes in and the caller keeps the fields
    // as parsed.
    struct tm check = *tm;
    time_t t = timegm(&check);
    return t != static_cast<time_t>(-1) && date_of(t) == date;
}

}  // namespace


std::string date_of(time_t t) { return utctime::format(t, "%Y-%m-%d"); }

std::string stamp(time_t t) { return utctime::format(t, "%Y-%m-%dT%H:%M:%SZ"); }

bool good_date(const std::string& date) {
    struct tm tm;
    return parse_date(date, &tm);
}

std::string day_before(const std::string& date) {
    struct tm tm;
    if (!parse_date(date, &tm)) return "";
    // From noon UTC, 86400 seconds back is noon of the previous day, across months and leap years
    // too: 2024-03-01 gives 2024-02-29.
    return date_of(timegm(&tm) - 86400);
}

// Unlike closes, does not check the date; a malformed one comes back with the time appended.
std::string opens(const std::string& date) { return date + "T00:00:00Z"; }

std::string closes(const std::string& date) {
    struct tm tm;
    if (!parse_date(date, &tm)) return "";
    return date_of(timegm(&tm) + 86400) + "T00:00:00Z";
}

namespace {
// The generator keeps its floor in globals, and every request's thread asks
// for days and floors: one at a time, and the day's answer kept for the next.
std::mutex generator_lock;
}  // namespace

day candidate(const std::string& secret, const std::string& date, int k) {
    std::string message = "cota-daily " + date;
    // Candidate 0 has no suffix, while candidate 3 of 2024-05-01 hashes "cota-daily 2024-05-01/3".
    // Changing either text changes the days an existing secret yields.
    if (k > 0) message += "/" + std::to_string(k);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &len);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    day d;
    // Bytes 0 to 7 of the MAC make the name and bytes 8 to 11 the seed, so neither reuses the
    // other's bytes.
    for (int i = 0; i < 8; i++) d.name += letters[mac[i] % 36];
    unsigned v = (unsigned(mac[8]) << 24) | (unsigned(mac[9]) << 16) | (unsigned(mac[10]) << 8) | mac[11];
    // The remainder is 0 to 0x7ffffffe, so adding 1 can't give 0 or overflow: v = 0xffffffff
    // leaves 1 and gives seed 2.
    d.seed = v % 0x7fffffffu + 1;
    return d;
}

day of(const std::string& secret, const std::string& date) {
    static std::string kept_secret, kept_date;
    static day kept;
    // Taken before the cache is read, as the lock guards the statics as well as the generator. The
    // mutex is not recursive, so of and floor_of must not call each other.
    std::lock_guard<std::mutex> hold(generator_lock);
    if (date == kept_date && secret == kept_secret) return kept;
    day d;
    int k = 0;
    for (; k < CANDIDATES; k++) {
        d = candidate(secret, date, k);
        // The walk is tested on the dungeon built from the name; d.seed plays no part in the
        // choice.
        if (walk::sealed_floor(boxmap::name_seed(d.name, nullptr)) == 0) break;
    }
    // When the loop runs out, d still holds the last candidate. It is cached like any other, so
    // repeated calls for that date neither search nor print again.
    if (k == CANDIDATES)
        std::fprintf(stderr, "cota-server: no dungeon of %s can be walked to the end; playing %s\n", date.c_str(),
                     d.name.c_str());
    kept_secret = secret;
    kept_date = date;
    kept = d;
    return d;
}

floor_seeds floor_of(const std::string& secret, const std::string& date, int floor) {
    std::lock_guard<std::mutex> hold(generator_lock);
    // Every upload of a sealed day asks for the floors it went down: the
    // day's are kept once found (of the last secret asked, a server's own).
    static std::string kept_secret;
    static std::map<std::pair<std::string, int>, floor_seeds> kept;
    // The map's key has no secret in it, so entries made under another secret must go before the
    // lookup.
    if (secret != kept_secret) {
        kept.clear();
        kept_secret = secret;
    }
    // Bounds the memory used; a dropped floor is derived again with the same result. Callers get
    // copies, so clearing invalidates nothing they hold.
    if (kept.size() > 4096) kept.clear();
    auto known = kept.find({date, floor});
    if (known != kept.end()) return known->second;
    floor_seeds f;
    for (int k = 0; k < CANDIDATES; k++) {
        std::string message = "cota-floor " + date + "/" + std::to_string(floor) + "/" + std::to_string(k);
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &len);
        auto word = [&](int at) {
            return (unsigned(mac[at]) << 24) | (unsigned(mac[at + 1]) << 16) | (unsigned(mac[at + 2]) << 8) |
                   mac[at + 3];
        };
        f.dungeon = word(0);
        // The clock seed stays within 1 to 2^31-1, while the dungeon seed takes all 32 bits and
        // may be 0.
        f.clock = word(4) % 0x7fffffffu + 1;
        if (walk::floor_passes(f.dungeon, floor)) return kept[{date, floor}] = f;
    }
    std::fprintf(stderr, "cota-server: no floor %d of %s can be walked across; playing the last\n", floor,
                 date.c_str());
    // The last candidate tried is returned but not stored in kept, so another call for this floor
    // repeats the search.
    return f;
}

// A missing file is created and then reopened for reading, so a new secret passes through the same
// checks as an existing one. *secret is written only on success.
int load_secret(const std::string& path, bool make, std::string* secret) {
    // Never blocks on a FIFO or a device: those are refused below.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT && make) {
        unsigned char raw[32];
        if (RAND_bytes(raw, sizeof raw) != 1) {
            std::fprintf(stderr, "cota-server: no random bytes for the secret\n");
            return 1;
        }
        std::string text = hex(raw, sizeof raw) + "\n";
        int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // fsync comes before the secret is used, since losing it in a crash would change the days
        // derived from it.
        if (out < 0 || write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fsync(out) != 0) {
            std::fprintf(stderr, "cota-server: %s: %s\n", path.c_str(), std::strerror(errno));
            if (out >= 0) close(out);
            unlink(path.c_str());
            return 1;
        }
        close(out);
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0) {
        std::fprintf(stderr, "cota-server: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    struct stat st;
    // fstat looks at the descriptor already open, so the file checked is the file read, even if
    // the path changes meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "cota-server: %s: the secret must be a regular file\n", path.c_str());
        close(fd);
        return 1;
    }
    // Refuses any group or other permission bit: 0640 leaves 040 and fails, 0600 and 0400 leave 0.
    if ((st.st_mode & 077) != 0) {
        std::fprintf(stderr, "cota-server: %s: the secret must be a file only its owner can read (chmod 600)\n",
                     path.c_str());
        close(fd);
        return 1;
    }
    std::string text;
    char buf[4096];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0 && text.size() < 65536) text.append(buf, static_cast<size_t>(got));
    close(fd);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // Measured after trailing line ends and spaces are trimmed, so padding doesn't count towards
    // the minimum.
    if (text.size() < 16) {
        std::fprintf(stderr, "cota-server: %s: the secret is shorter than 16 characters\n", path.c_str());
        return 1;
    }
    *secret = text;
    return 0;
}

std::string sha256_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
    return hex(md, len);
}

// CRYPTO_memcmp reads a.size() bytes from both strings, so the sizes have to match before it runs.
bool same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace boardday
