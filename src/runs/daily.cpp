/*
 * Turns a date into the name and first clock seed of its daily run, and finds the newest recording
 * of such a run in a folder. Dates are handled as whole day numbers since 1970, so comparing or
 * stepping them needs no time_t. A name comes from hashing the date, with later candidates tried
 * when the dungeon cannot be walked; the same candidates let clock_of recognise an offline run
 * again. Nothing is kept between calls.
 */
#include "runs/daily.h"

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"

namespace daily {

namespace {

// Days since 1970-01-01 of a civil date, and back, in whole numbers: the C
// library's time_t is 32 bits in the browser, and dates run past 2038.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last.
    y -= m <= 2;
    // Division cuts toward zero, so a negative year is shifted by 399 first to round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // 1 March is day 0 and 1 January is (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::string civil_from_days(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on day 146096 alone:
    // without it 146000 / 365 would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
    return buf;
}

}  // namespace

std::string date_of(time_t t) {
    long long s = static_cast<long long>(t);
    // Rounds down before 1970 too: -1 becomes -86400 / 86400 = -1, which is 1969-12-31.
    return civil_from_days((s >= 0 ? s : s - 86399) / 86400);
}

long day_number(const std::string& date) {
    if (!recording::good_date(date)) return -1;
    return static_cast<long>(days_from_civil(std::atoi(date.substr(0, 4).c_str()),
                                             static_cast<unsigned>(std::atoi(date.substr(5, 2).c_str())),
                                             static_cast<unsigned>(std::atoi(date.substr(8, 2).c_str()))));
}

std::string candidate_of(const std::string& date, int k) {
    const std::string text = k == 0 ? date : date + "/" + std::to_string(k);
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(6, '0');
    // Filled from the right; six digits hold 36^6 = 2176782336 values, so what is left of a larger
    // hash is dropped.
    for (int i = 5; i >= 0; i--) {
        name[static_cast<size_t>(i)] = digits[h % 36];
        h /= 36;
    }
    return name;
}

std::string name_of(const std::string& date) {
    std::string name;
    for (int k = 0; k < CANDIDATES; k++) {
        name = candidate_of(date, k);
        if (walk::sealed_floor(boxmap::name_seed(name, nullptr)) == 0) return name;
    }
    std::fprintf(stderr, "cota: no dungeon of %s can be walked to the end; playing %s\n", date.c_str(),
                 name.c_str());
    return name;
}

unsigned seed_of(const std::string& date) {
    long d = day_number(date);
    // Multiplied in 64 bits because long may have 32: day 20000 gives 1728000000.
    return d < 0 ? 0 : static_cast<unsigned>(static_cast<unsigned long long>(d) * 86400ULL);
}

unsigned clock_of(const recording::record& r) {
    if (r.daily.empty()) return 0;
    for (const recording::entry& e : r.entries)
        if (e.kind == 's') return e.seed;
    // Compares names without walking a dungeon, so any of the 64 candidates counts, not just the
    // one name_of would choose.
    for (int k = 0; k < CANDIDATES; k++)
        if (r.name == candidate_of(r.daily, k)) return seed_of(r.daily);
    return 0;
}

int in_week(const std::string& date, const std::string& today) {
    long d = day_number(date), t = day_number(today);
    return d >= 0 && t >= 0 && d <= t && d > t - 7;
}

found find(const std::string& dir, const std::string& date, const std::string& name) {
    found out;
    // STAMP-NAME.rec: the newest stamp sorts last.
    const std::string tail = "-" + name + ".rec";
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d) return out;
    std::string best;
    recording::record kept;
    while (dirent* e = readdir(d)) {
        std::string file = e->d_name;
        if (file.size() <= tail.size() || file[0] == '.' ||
            file.compare(file.size() - tail.size(), tail.size(), tail) != 0 || (!best.empty() && file < best))
            continue;
        std::vector<std::string> args;
        std::string day;
        // The first lines are enough to tell the day, so files of other days are not loaded whole.
        if (recording::args_of(dir + "/" + file, &args, &day) != 0 || day != date) continue;
        recording::record r;
        if (recording::load(dir + "/" + file, &r) != 0 || r.name != name || r.version < 2) continue;
        // Set after a full load, so a newer file that is damaged does not hide an older good one.
        best = file;
        kept = std::move(r);
    }
    closedir(d);
    if (best.empty()) return out;
    out.file = best;
    std::string left = recording::unfinished(kept);
    // Empty means died or won, and no entry may follow that, so the last entry is the end line.
    if (left.empty()) out.outcome = kept.entries.back().token;
    recording::last_standing(kept, &out.moves, &out.floor, &out.level);
    return out;
}

}  // namespace daily
