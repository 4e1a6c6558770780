#include "runs/runlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "shell/filetext.h"

namespace runlog {

namespace {

const char* const FIELDS[] = {"date", "name", "seed", "outcome", "floor", "level", "experience",
                              "attack", "defence", "moves", "killer", "cards", "recording"};
constexpr size_t FIELD_COUNT = sizeof FIELDS / sizeof FIELDS[0];

std::string clean(const std::string& text) {
    std::string out = text.empty() ? "-" : text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// YYYY-MM-DDTHH:MM:SSZ
bool good_date(const std::string& d) {
    const std::string shape = "dddd-dd-ddTdd:dd:ddZ";
    if (d.size() != shape.size()) return false;
    for (size_t i = 0; i < d.size(); i++)
        if (shape[i] == 'd' ? !(d[i] >= '0' && d[i] <= '9') : d[i] != shape[i]) return false;
    return true;
}

int write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 1;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

std::string header() {
    std::string out;
    for (size_t i = 0; i < FIELD_COUNT; i++) out += (i ? "\t" : "") + std::string(FIELDS[i]);
    return out;
}

std::string format(const run& r) {
    const std::string t = "\t";
    return clean(r.date) + t + clean(r.name) + t + std::to_string(r.seed) + t + clean(r.outcome) + t +
           std::to_string(r.floor) + t + std::to_string(r.level) + t + std::to_string(r.xp) + t +
           std::to_string(r.atk) + t + std::to_string(r.def) + t + std::to_string(r.moves) + t +
           clean(r.killer) + t + std::to_string(r.cards) + t + clean(r.recording);
}

bool parse(const std::string& line, run* out) {
    std::vector<std::string> f;
    size_t pos = 0;
    for (;;) {
        size_t tab = line.find('\t', pos);
        f.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        if (tab == std::string::npos) break;
        pos = tab + 1;
    }
    if (f.size() != FIELD_COUNT) return false;
    run r;
    r.date = f[0];
    r.name = f[1];
    r.outcome = f[3];
    r.killer = f[10];
    r.recording = f[12];
    if (!good_date(r.date) || r.name.empty() || r.killer.empty() || r.recording.empty()) return false;
    if (r.outcome != "won" && r.outcome != "died" && r.outcome != "quit") return false;
    int* numbers[] = {&r.seed, &r.floor, &r.level, &r.xp, &r.atk, &r.def, &r.moves, &r.cards};
    const int at[] = {2, 4, 5, 6, 7, 8, 9, 11};
    for (size_t i = 0; i < 8; i++)
        if (!filetext::whole_number(f[at[i]], -1000000000L, 1000000000L, numbers[i])) return false;
    *out = r;
    return true;
}

int append(const std::string& path, const run& r) {
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    // The lock makes the look at the file's end and the write one step, for
    // another game ending at the same moment.
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int e = errno;
            ::close(fd);
            errno = e;
            return 1;
        }
    }
    std::string text;
    struct stat st;
    char last = '\n';
    if (fstat(fd, &st) != 0 || st.st_size == 0)
        text = header() + "\n";
    else if (pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        text = "\n";  // a cut line stays on its own
    text += format(r) + "\n";
    int bad = write_all(fd, text) || fsync(fd) != 0;
    int e = errno;
    ::close(fd);  // also drops the lock
    errno = e;
    return bad;
}

std::vector<run> read(const std::string& path) {
    std::vector<run> runs;
    std::ifstream in(path, std::ios::binary);
    if (!in) return runs;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        lineno++;
        bool whole = !in.eof();  // the last line without its newline was cut
        if (lineno == 1 && line == header()) continue;
        run r;
        if (whole && parse(line, &r))
            runs.push_back(r);
        else
            std::cerr << path << ":" << lineno << ": damaged record, skipped" << std::endl;
    }
    return runs;
}

std::vector<run> once(const std::vector<run>& runs) {
    std::map<std::string, size_t> last_line;
    for (size_t i = 0; i < runs.size(); i++)
        if (runs[i].recording != "-") last_line[runs[i].recording] = i;
    std::vector<run> out;
    for (size_t i = 0; i < runs.size(); i++)
        if (runs[i].recording == "-" || last_line[runs[i].recording] == i) out.push_back(runs[i]);
    return out;
}

std::vector<run> best(const std::vector<run>& runs, size_t count) {
    std::vector<run> out = runs;
    std::stable_sort(out.begin(), out.end(), [](const run& a, const run& b) {
        bool aw = a.outcome == "won", bw = b.outcome == "won";
        if (aw != bw) return aw;
        if (a.floor != b.floor) return a.floor > b.floor;
        if (a.level != b.level) return a.level > b.level;
        return a.moves < b.moves;
    });
    if (out.size() > count) out.resize(count);
    return out;
}

std::vector<run> last(const std::vector<run>& runs, size_t count) {
    std::vector<run> out(runs.rbegin(), runs.rend());
    if (out.size() > count) out.resize(count);
    return out;
}

void print_table(std::ostream& out, const std::vector<run>& runs) {
    std::vector<std::vector<std::string>> rows = {
        {"date", "name", "outcome", "floor", "level", "moves", "killer", "cards"}};
    for (const run& r : runs)
        rows.push_back({r.date, r.name, r.outcome, std::to_string(r.floor), std::to_string(r.level),
                        std::to_string(r.moves), r.killer, std::to_string(r.cards)});
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); i++) width[i] = std::max(width[i], row[i].size());
    for (const auto& row : rows) {
        std::string text;
        for (size_t i = 0; i < row.size(); i++) {
            // Words to the left, numbers to the right.
            bool number = i >= 3 && i != 6;
            std::string pad(width[i] - row[i].size(), ' ');
            text += (i ? "  " : "") + (number ? pad + row[i] : row[i] + pad);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << "\n";
    }
}

int print_runs(std::ostream& out, const std::string& path) {
    std::vector<run> runs = once(read(path));
    if (runs.empty()) {
        out << "No runs yet." << std::endl;
        return 0;
    }
    out << "Best runs\n";
    print_table(out, best(runs));
    out << "\nLast runs\n";
    print_table(out, last(runs));
    out << std::flush;
    return 0;
}

}  // namespace runlog
