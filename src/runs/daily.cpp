#include "runs/daily.h"

#include <dirent.h>

#include <cstdint>
#include <cstdlib>

namespace daily {

std::string date_of(time_t t) {
    struct tm parts;
    gmtime_r(&t, &parts);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &parts);
    return buf;
}

long day_number(const std::string& date) {
    if (!recording::good_date(date)) return -1;
    struct tm parts = {};
    parts.tm_year = std::atoi(date.substr(0, 4).c_str()) - 1900;
    parts.tm_mon = std::atoi(date.substr(5, 2).c_str()) - 1;
    parts.tm_mday = std::atoi(date.substr(8, 2).c_str());
    return static_cast<long>(timegm(&parts) / 86400);
}

std::string name_of(const std::string& date) {
    uint32_t h = 2166136261u;
    for (unsigned char c : date) {
        h ^= c;
        h *= 16777619u;
    }
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(6, '0');
    for (int i = 5; i >= 0; i--) {
        name[static_cast<size_t>(i)] = digits[h % 36];
        h /= 36;
    }
    return name;
}

unsigned seed_of(const std::string& date) {
    long d = day_number(date);
    return d < 0 ? 0 : static_cast<unsigned>(d * 86400L);
}

unsigned clock_of(const recording::record& r) {
    if (r.daily.empty()) return 0;
    for (const recording::entry& e : r.entries)
        if (e.kind == 's') return e.seed;
    return r.name == name_of(r.daily) ? seed_of(r.daily) : 0;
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
        if (recording::args_of(dir + "/" + file, &args, &day) != 0 || day != date) continue;
        recording::record r;
        if (recording::load(dir + "/" + file, &r) != 0 || r.name != name || r.version < 2) continue;
        best = file;
        kept = std::move(r);
    }
    closedir(d);
    if (best.empty()) return out;
    out.file = best;
    std::string left = recording::unfinished(kept);
    if (left.empty()) out.outcome = kept.entries.back().token;
    recording::last_standing(kept, &out.moves, &out.floor, &out.level);
    return out;
}

}  // namespace daily
