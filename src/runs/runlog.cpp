#include "runs/runlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <map>
#include <memory>

#include "base/kinds.h"
#include "runs/recording.h"
#include "shell/filetext.h"
#include "shell/keptfile.h"
#include "shell/options.h"
#include "shell/problems.h"

namespace runlog {

int (*give_up)() = nullptr;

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

// As filetext::whole_number from -10^9 to 10^9, on a field in place.
bool small_number(const char* text, size_t len, int* out) {
    size_t first = len > 0 && text[0] == '-' ? 1 : 0;
    if (first == len || len - first > 10) return false;
    long long v = 0;
    for (size_t i = first; i < len; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (v > 1000000000LL) return false;
    *out = static_cast<int>(first ? -v : v);
    return true;
}

// A recording's file name ("....rec") or "-": a line cut anywhere in its
// last field is then never taken for a whole one.
bool good_recording(const std::string& name) {
    if (name == "-") return true;
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".rec") == 0 && name.find('/') == std::string::npos;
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
    // Field by field in place: a million lines are read at each look.
    size_t start[FIELD_COUNT], len[FIELD_COUNT];
    size_t n = 0, pos = 0;
    for (;;) {
        size_t tab = line.find('\t', pos);
        if (n == FIELD_COUNT) return false;
        start[n] = pos;
        len[n] = (tab == std::string::npos ? line.size() : tab) - pos;
        n++;
        if (tab == std::string::npos) break;
        pos = tab + 1;
    }
    if (n != FIELD_COUNT) return false;
    auto field = [&](size_t i, std::string* to) { to->assign(line, start[i], len[i]); };
    run& r = *out;
    r.words = 0;
    field(0, &r.date);
    field(1, &r.name);
    field(3, &r.outcome);
    field(10, &r.killer);
    field(12, &r.recording);
    if (!good_date(r.date) || r.name.empty() || r.killer.empty() || !good_recording(r.recording)) return false;
    if (r.outcome != "won" && r.outcome != "died" && r.outcome != "quit") return false;
    int* numbers[] = {&r.seed, &r.floor, &r.level, &r.xp, &r.atk, &r.def, &r.moves, &r.cards};
    const int at[] = {2, 4, 5, 6, 7, 8, 9, 11};
    for (size_t i = 0; i < 8; i++)
        if (!small_number(line.data() + start[at[i]], len[at[i]], numbers[i])) return false;
    return true;
}

int append(const std::string& path, const run& r, std::string* why_out) {
    std::string unused;
    std::string* why = why_out ? why_out : &unused;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return 1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > FILE_LIMIT) {
        *why = !S_ISREG(st.st_mode) ? "not a regular file" : "larger than " + keptfile::size_text(FILE_LIMIT);
        ::close(fd);
        return 1;
    }
    // The lock makes the look at the file's end and the write one step, for
    // another game ending at the same moment; it is never waited on for long.
    bool locked = false;
    for (int waited = 0;; waited += 10) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= LOCK_WAIT_MS || (give_up && give_up())) break;
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    if (!locked)
        std::cerr << "cota: " << keptfile::shown_path(path)
                  << " is locked by another program; the record is added without the lock" << std::endl;
    std::string text;
    char last = '\n';
    if (fstat(fd, &st) != 0) st.st_size = 0;
    if (st.st_size == 0)
        text = header() + "\n";
    else if (pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        text = "\n";  // a cut line stays on its own, and stays damaged
    text += format(r) + "\n";
    // One write: whole, or cut back off, never a cut line left for the next
    // record to end.
    ssize_t n = ::write(fd, text.data(), text.size());
    int bad = 0;
    if (n != static_cast<ssize_t>(text.size())) {
        *why = n < 0 ? std::strerror(errno) : "the disk is full";
        struct stat now;
        if (n > 0 && (locked || (fstat(fd, &now) == 0 && now.st_size == st.st_size + n)))
            if (ftruncate(fd, st.st_size) != 0) *why += "; a cut line is left";
        bad = 1;
    } else if (fsync(fd) != 0) {
        *why = std::strerror(errno);
        bad = 1;
    }
    ::close(fd);  // also drops the lock
    return bad;
}

namespace {

// The file's good records, one at a time: each line is parsed into the run
// `into()` gives, and handed to `keep` when it is good. 0, or 1 after one
// line saying why the file cannot be read.
template <typename Into, typename Keep>
int each_run(const std::string& path, Into into, Keep keep) {
    int fd = -1;
    std::string why;
    int got = keptfile::open_read(path, FILE_LIMIT, &fd, &why);
    if (got == ENOENT) return 0;
    if (got != 0) {
        std::cerr << keptfile::shown_path(path) << ": " << why << std::endl;
        return 1;
    }
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    const std::string head = header();
    std::string line;
    long long damaged = 0;
    int status = 0;
    for (;;) {
        int kind = keptfile::next(*in, &line);
        if (kind == keptfile::DONE) break;
        if (kind == keptfile::READ_ERROR) {
            std::cerr << keptfile::shown_path(path) << ":" << in->lineno + 1 << ": " << std::strerror(errno)
                      << std::endl;
            status = 1;
            break;
        }
        if (in->lineno == 1 && kind == keptfile::LINE && line == head) continue;
        // The last line without its newline was cut.
        run& r = into();
        if (kind == keptfile::LINE && parse(line, &r)) {
            keep(r);
        } else if (++damaged <= WARNINGS_SHOWN) {
            problems::report(keptfile::shown_path(path) + ":" + std::to_string(in->lineno) + ": damaged record, skipped");
        }
    }
    if (damaged > WARNINGS_SHOWN)
        problems::report(keptfile::shown_path(path) + ": and " + std::to_string(damaged - WARNINGS_SHOWN) +
                         " more damaged records, skipped");
    std::cerr << std::flush;
    ::close(fd);
    return status;
}

bool better(const run& a, const run& b) {
    if (a.words != b.words) return !a.words;
    bool aw = a.outcome == "won", bw = b.outcome == "won";
    if (aw != bw) return aw;
    if (aw) return a.moves < b.moves;
    if (a.floor != b.floor) return a.floor > b.floor;
    if (a.level != b.level) return a.level > b.level;
    return a.moves > b.moves;
}

// A game left before its first move is no run to rank.
bool ranked(const run& r) { return !(r.outcome == "quit" && r.moves == 0); }

int words_of(const std::string& dir, const run& r) {
    std::vector<std::string> args;
    if (r.recording == "-" || recording::args_of(dir + "/" + r.recording, &args) != 0) return 0;
    return options::words_of(args).empty() ? 0 : 1;
}

}  // namespace

std::string recordings_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "recordings";
}

int scan(const std::string& path, table* out, size_t count) {
    *out = table();
    table t;
    const std::string dir = recordings_dir(path);
    // The last `count` runs and one spare that each line is parsed into: a
    // good one takes the oldest's place (or that of its recording's earlier
    // line), which becomes the spare. No run is copied but the few that
    // enter the best.
    std::vector<run> slot(count + 1);
    std::deque<size_t> ring;  // slots from the oldest
    size_t spare = 0;
    // The best are kept with room for the lines later ones of their
    // recordings take out.
    const size_t room = count + SUPERSEDED_ROOM;
    int status = each_run(
        path, [&]() -> run& { return slot[spare]; },
        [&](run& r) {
            t.runs++;
            if (count == 0) return;
            if (r.recording != "-")
                for (size_t i = 0; i < t.best.size(); i++)
                    if (t.best[i].recording == r.recording) {
                        t.best.erase(t.best.begin() + static_cast<long>(i));
                        break;
                    }
            // After every equal one, so equal runs stay in file order. Words
            // only lower a run: its recording is read only when the run would
            // be among the best without them.
            auto place = [&]() {
                size_t at = t.best.size();
                while (at > 0 && better(r, t.best[at - 1])) at--;
                return at;
            };
            r.words = 0;
            size_t at = ranked(r) ? place() : room;
            if (at < room && (r.words = words_of(dir, r))) at = place();
            if (at < room) {
                if (t.best.size() == room) t.best.pop_back();
                t.best.insert(t.best.begin() + static_cast<long>(at), r);
            }
            size_t gone = ring.size();
            if (r.recording != "-")
                for (size_t i = 0; i < ring.size() && gone == ring.size(); i++)
                    if (slot[ring[i]].recording == r.recording) gone = i;
            if (gone < ring.size()) {
                size_t free = ring[gone];
                ring.erase(ring.begin() + static_cast<long>(gone));
                ring.push_back(spare);
                spare = free;
            } else if (ring.size() < count) {
                ring.push_back(spare);
                spare = ring.size();
            } else {
                size_t oldest = ring.front();
                ring.pop_front();
                ring.push_back(spare);
                spare = oldest;
            }
        });
    if (status != 0) return status;
    if (t.best.size() > count) t.best.resize(count);
    for (size_t i = ring.size(); i-- > 0;) t.last.push_back(slot[ring[i]]);
    for (run& r : t.last) r.words = words_of(dir, r);
    *out = std::move(t);
    return 0;
}

std::vector<run> read(const std::string& path) {
    std::vector<run> runs;
    run r;
    if (each_run(path, [&]() -> run& { return r; }, [&](const run& good) { runs.push_back(good); }) != 0)
        runs.clear();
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
    std::vector<run> out;
    for (const run& r : runs)
        if (ranked(r)) out.push_back(r);
    std::stable_sort(out.begin(), out.end(), better);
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
        {"date", "name", "outcome", "floor", "level", "moves", "killer", "cards", "recording"}};
    // Words to the left, numbers to the right.
    const bool number[] = {false, false, false, true, true, true, false, true, false};
    for (const run& r : runs)
        rows.push_back({filetext::printable(r.date), filetext::printable(r.name) + (r.words ? "*" : ""), r.outcome,
                        std::to_string(r.floor), std::to_string(r.level), std::to_string(r.moves),
                        filetext::printable(shown_kind(r.killer)), std::to_string(r.cards),
                        filetext::printable(r.recording)});
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); i++) width[i] = std::max(width[i], row[i].size());
    for (const auto& row : rows) {
        std::string text;
        for (size_t i = 0; i < row.size(); i++) {
            std::string pad(width[i] - row[i].size(), ' ');
            text += (i ? "  " : "") + (number[i] ? pad + row[i] : row[i] + pad);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << "\n";
    }
}

int print_runs(std::ostream& out, const std::string& path) {
    table t;
    if (scan(path, &t) != 0) return 1;
    if (t.runs == 0) {
        out << "No runs yet." << std::endl;
        return 0;
    }
    out << "Best runs\n";
    print_table(out, t.best);
    out << "\nLast runs\n";
    print_table(out, t.last);
    bool marked = false;
    for (const std::vector<run>* list : {&t.best, &t.last})
        for (const run& r : *list) marked = marked || r.words;
    out << "\n";
    if (marked) out << "* started with words (power5, level5, ...): listed after the runs without them\n";
    const std::string dir = keptfile::shown_path(recordings_dir(path));
    out << "The recordings are in " << dir << "/; play one again with: cota --replay " << dir << "/FILE\n"
        << std::flush;
    return 0;
}

}  // namespace runlog
