#include "runs/runlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <functional>
#include <map>
#include <string_view>
#include <memory>

#include "base/kinds.h"
#include "runs/daily.h"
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
bool good_date(const char* d, size_t size) {
    if (size != 20) return false;
    // Without a branch a byte: every line of the file has one.
    static const unsigned char DIGITS[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    unsigned bad = 0;
    for (unsigned char at : DIGITS) bad |= static_cast<unsigned char>(d[at] - '0') > 9;
    bad |= (d[4] != '-') | (d[7] != '-') | (d[10] != 'T') | (d[13] != ':') | (d[16] != ':') | (d[19] != 'Z');
    return !bad;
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
bool good_recording(const char* name, size_t size) {
    if (size == 1 && name[0] == '-') return true;
    return size > 4 && std::memcmp(name + size - 4, ".rec", 4) == 0 && !std::memchr(name, '/', size);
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

namespace {

// A line of the file where it lies: its fields, checked, and its numbers.
struct view {
    const char* line = nullptr;
    size_t start[FIELD_COUNT + 1];  // one past the end of field i is start[i + 1] - 1
    int number[8];                  // seed, floor, level, xp, atk, def, moves, cards
    size_t len(size_t i) const { return start[i + 1] - 1 - start[i]; }
    const char* at(size_t i) const { return line + start[i]; }
    bool is(size_t i, const char* word, size_t size) const {
        return len(i) == size && std::memcmp(at(i), word, size) == 0;
    }
};
constexpr size_t OUTCOME = 3, MOVES = 6, RECORDING = 12;  // MOVES among the numbers
const size_t NUMBER_FIELDS[8] = {2, 4, 5, 6, 7, 8, 9, 11};

// The line at `line`: its size up to its newline, or NO_LINE_END when none
// comes within `avail` bytes; *good: whether it is a whole, good record.
// Nothing is copied. The bytes are looked at eight at a time, up to 7 past
// `avail`.
constexpr size_t NO_LINE_END = ~size_t(0);
size_t split(const char* line, size_t avail, view* v, bool* good) {
    v->line = line;
    size_t n = 1, size = NO_LINE_END;
    v->start[0] = 0;
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL, TABS = 0x0909090909090909ULL, NEWLINES = 0x0A0A0A0A0A0A0A0AULL;
    // The top bit of each byte of `word` that equals the byte of `want`, and of no other byte.
    auto equal = [](uint64_t word, uint64_t want) {
        uint64_t x = word ^ want;
        return ~(((x & LOW7) + LOW7) | x | LOW7);
    };
    for (size_t i = 0; i < avail && size == NO_LINE_END; i += 8) {
        uint64_t word;
        std::memcpy(&word, line + i, 8);
        uint64_t tabs = equal(word, TABS), ends = equal(word, NEWLINES);
        if (avail - i < 8) {
            tabs &= (uint64_t(1) << (8 * (avail - i))) - 1;
            ends &= (uint64_t(1) << (8 * (avail - i))) - 1;
        }
        if (ends) {
            size = i + static_cast<size_t>(__builtin_ctzll(ends) >> 3);
            tabs &= (ends & (0 - ends)) - 1;  // only those before it
        }
        for (; tabs; tabs &= tabs - 1) {
            if (n <= FIELD_COUNT) v->start[n] = i + static_cast<size_t>(__builtin_ctzll(tabs) >> 3) + 1;
            n++;
        }
    }
    *good = false;
    if (size == NO_LINE_END || n != FIELD_COUNT) return size;
    v->start[FIELD_COUNT] = size + 1;
    if (!good_date(line, v->len(0)) || v->len(1) == 0 || v->len(10) == 0) return size;
    if (!v->is(OUTCOME, "won", 3) && !v->is(OUTCOME, "died", 4) && !v->is(OUTCOME, "quit", 4)) return size;
    for (size_t i = 0; i < 8; i++)
        if (!small_number(v->at(NUMBER_FIELDS[i]), v->len(NUMBER_FIELDS[i]), &v->number[i])) return size;
    *good = good_recording(v->at(RECORDING), v->len(RECORDING));
    return size;
}

void fill(const view& v, run* out) {
    run& r = *out;
    int* numbers[] = {&r.seed, &r.floor, &r.level, &r.xp, &r.atk, &r.def, &r.moves, &r.cards};
    for (size_t i = 0; i < 8; i++) *numbers[i] = v.number[i];
    std::string* strings[] = {&r.date, &r.name, &r.outcome, &r.killer, &r.recording};
    const size_t from[] = {0, 1, OUTCOME, 10, RECORDING};
    for (size_t i = 0; i < 5; i++) strings[i]->assign(v.at(from[i]), v.len(from[i]));
    r.words = 0;
}


// What the best are ordered by.
struct rank {
    int words;
    bool won;
    int floor, level, moves;
};
rank rank_of(const run& r) { return {r.words, r.outcome == "won", r.floor, r.level, r.moves}; }

bool better(const rank& a, const rank& b) {
    if (a.words != b.words) return !a.words;
    if (a.won != b.won) return a.won;
    if (a.won) return a.moves < b.moves;
    if (a.floor != b.floor) return a.floor > b.floor;
    if (a.level != b.level) return a.level > b.level;
    return a.moves > b.moves;
}

}  // namespace

bool parse(const std::string& line, run* out) {
    std::string ended = line + "\n" + std::string(7, '\0');  // split reads past the end
    view v;
    bool good = false;
    if (split(ended.data(), ended.size(), &v, &good) != line.size() || !good) return false;
    fill(v, out);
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
bool better_run(const run& a, const run& b) { return better(rank_of(a), rank_of(b)); }

// A game left before its first move is no run to rank.
bool ranked(const run& r) { return !(r.outcome == "quit" && r.moves == 0); }

// From the run's recording: its words (the result) and its day into r.daily.
int words_of(const std::string& dir, run& r) {
    std::vector<std::string> args;
    r.daily.clear();
    if (r.recording == "-" || recording::args_of(dir + "/" + r.recording, &args, &r.daily) != 0) return 0;
    return options::words_of(args).empty() ? 0 : 1;
}

// The best daily runs of the week, each recording once (`line` is the
// latest of its recording).
void keep_daily(const std::string& dir, const std::vector<std::string>& week, const run& line,
                std::vector<run>* daily, size_t count) {
    run r = line;
    r.words = words_of(dir, r);
    if (line.recording != "-")
        for (size_t i = 0; i < daily->size(); i++)
            if ((*daily)[i].recording == line.recording) {
                daily->erase(daily->begin() + static_cast<long>(i));
                break;
            }
    if (r.daily.empty() || !daily::in_week(r.daily, week[0]) || !ranked(r)) return;
    size_t at = daily->size();
    while (at > 0 && better_run(r, (*daily)[at - 1])) at--;
    if (at < count + SUPERSEDED_ROOM) daily->insert(daily->begin() + static_cast<long>(at), r);
    if (daily->size() > count + SUPERSEDED_ROOM) daily->pop_back();
}

}  // namespace

std::string recordings_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "recordings";
}

// The file is read in blocks of this size, each line parsed where it lies.
constexpr size_t BLOCK = 1024 * 1024;
constexpr size_t MAX_LINE = 16 * 1024;  // past it a line is damaged
static_assert(BLOCK > MAX_LINE, "a whole line fits in a block");

struct scanning {
    std::string path, dir, head;
    int fd = -1;
    int status = 0;  // 1: refused, or a read failed (said)
    bool done = false;
    size_t count = 10;
    std::unique_ptr<char[]> buf;
    size_t have = 0;        // bytes of a line begun, at the start of buf
    bool skipping = false;  // in a line past MAX_LINE, up to its end
    long long lineno = 0, damaged = 0;
    std::vector<run>* all = nullptr;  // every good record goes there instead
    table t;
    // The last `count` lines, as they were, and one spare slot that each
    // good line is copied into: it takes the oldest's place (or that of its
    // recording's earlier line), which becomes the spare. They are parsed
    // into runs only at the end; a run is made from a line only as it
    // enters the best.
    std::vector<std::string> slot;
    std::vector<size_t> slot_name;  // the hash of each slot's recording
    std::vector<size_t> slot_rec;   // where its recording starts in it
    std::vector<size_t> ring;       // slots from the oldest
    size_t spare = 0;
    // How many of the best have a recording whose name's hash ends in each
    // value, so that a line looks through the best only when its recording
    // may be there.
    static constexpr size_t FILTER = 4096;
    std::vector<int> best_names = std::vector<int>(FILTER, 0);
    size_t room = 0;  // the best are kept with room for lines taken out later
    // Today and the six days before it, for the daily runs: a daily run
    // starts on its own day, so only a run started this week is looked up.
    std::vector<std::string> week;
};

void scan_deleter::operator()(scanning* s) const {
    if (s && s->fd >= 0) ::close(s->fd);
    delete s;
}

namespace {

size_t name_hash(const char* name, size_t size) { return std::hash<std::string_view>()(std::string_view(name, size)); }

void forget_best(scanning& s, size_t i) {
    const std::string& name = s.t.best[i].recording;
    if (name != "-") s.best_names[name_hash(name.data(), name.size()) % scanning::FILTER]--;
    s.t.best.erase(s.t.best.begin() + static_cast<long>(i));
}

// A daily run of this week goes to its day's best.
void keep_if_daily(scanning& s, const view& v) {
    for (const std::string& d : s.week)
        if (v.len(0) >= d.size() && std::memcmp(v.at(0), d.data(), d.size()) == 0) {
            run line;
            fill(v, &line);
            keep_daily(s.dir, s.week, line, &s.t.daily, s.count);
            return;
        }
}

// The recording a line names, and the hash of its name (none for "-").
struct recname {
    const char* rec;
    size_t len;
    bool named;
    size_t hash;
    bool is(const std::string& other) const { return other.size() == len && std::memcmp(other.data(), rec, len) == 0; }
};

recname recname_of(const view& v) {
    recname n = {v.at(RECORDING), v.len(RECORDING), false, 0};
    n.named = !(n.len == 1 && n.rec[0] == '-');
    if (n.named) n.hash = name_hash(n.rec, n.len);
    return n;
}

// Among the best when it ranks there, in place of an earlier line of its
// recording (a run continued is one run).
void enter_best(scanning& s, const view& v, const recname& n) {
    table& t = s.t;
    if (n.named && s.best_names[n.hash % scanning::FILTER] > 0)
        for (size_t i = 0; i < t.best.size(); i++)
            if (n.is(t.best[i].recording)) {
                forget_best(s, i);
                break;
            }
    // After every equal one, so equal runs stay in file order. Words only
    // lower a run: its recording is read only when the run would be among
    // the best without them.
    rank r = {0, v.is(OUTCOME, "won", 3), v.number[1], v.number[2], v.number[MOVES]};
    auto place = [&]() {
        size_t at = t.best.size();
        while (at > 0 && better(r, rank_of(t.best[at - 1]))) at--;
        return at;
    };
    const bool is_ranked = !(v.is(OUTCOME, "quit", 4) && r.moves == 0);
    size_t at = is_ranked ? place() : s.room;
    if (at >= s.room) return;
    run entered;
    fill(v, &entered);
    if ((r.words = entered.words = words_of(s.dir, entered))) at = place();
    if (at >= s.room) return;
    if (t.best.size() == s.room) forget_best(s, t.best.size() - 1);
    t.best.insert(t.best.begin() + static_cast<long>(at), std::move(entered));
    if (n.named) s.best_names[n.hash % scanning::FILTER]++;
}

// Among the last, as they were: the spare slot takes the line and the place
// of its recording's earlier line, or of the oldest once `count` are kept.
void enter_last(scanning& s, const view& v, size_t size, const recname& n) {
    std::vector<size_t>& ring = s.ring;
    size_t gone = ring.size();
    if (n.named)
        for (size_t i = 0; i < ring.size() && gone == ring.size(); i++) {
            size_t k = ring[i];
            if (s.slot_name[k] == n.hash && s.slot[k].compare(s.slot_rec[k], std::string::npos, n.rec, n.len) == 0)
                gone = i;
        }
    s.slot[s.spare].assign(v.line, size);
    s.slot_name[s.spare] = n.hash;
    s.slot_rec[s.spare] = v.start[RECORDING];
    if (gone < ring.size()) {
        size_t free = ring[gone];
        ring.erase(ring.begin() + static_cast<long>(gone));
        ring.push_back(s.spare);
        s.spare = free;
    } else if (ring.size() < s.count) {
        ring.push_back(s.spare);
        s.spare = ring.size();
    } else {
        size_t oldest = ring.front();
        ring.erase(ring.begin());
        ring.push_back(s.spare);
        s.spare = oldest;
    }
}

// A good record: into the best when it is one of them, into the last.
void keep(scanning& s, const view& v, size_t size) {
    s.t.runs++;
    if (s.all) {
        s.all->emplace_back();
        fill(v, &s.all->back());
        return;
    }
    if (s.count == 0) return;
    keep_if_daily(s, v);
    const recname n = recname_of(v);
    enter_best(s, v, n);
    enter_last(s, v, size, n);
}

// One line of the file, split into *v; `whole`: it ended with its newline
// within MAX_LINE and split found it good.
void take_line(scanning& s, const char* line, size_t size, bool good, const view& v) {
    s.lineno++;
    if (s.lineno == 1 && s.head.compare(0, std::string::npos, line, size) == 0) return;
    if (good) {
        keep(s, v, size);
    } else if (++s.damaged <= WARNINGS_SHOWN) {
        problems::report(keptfile::shown_path(s.path) + ":" + std::to_string(s.lineno) + ": damaged record, skipped");
    }
}

void finish(scanning& s) {
    s.done = true;
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    if (s.damaged > WARNINGS_SHOWN)
        problems::report(keptfile::shown_path(s.path) + ": and " + std::to_string(s.damaged - WARNINGS_SHOWN) +
                         " more damaged records, skipped");
    std::cerr << std::flush;
    if (s.status != 0 || s.all) return;
    table& t = s.t;
    if (t.best.size() > s.count) t.best.resize(s.count);
    if (t.daily.size() > s.count) t.daily.resize(s.count);
    for (size_t i = s.ring.size(); i-- > 0;) {
        t.last.emplace_back();
        parse(s.slot[s.ring[i]], &t.last.back());
    }
    for (run& r : t.last) r.words = words_of(s.dir, r);
}

}  // namespace

reading scan_start(const std::string& path, size_t count, const std::string& today) {
    reading s(new scanning);
    s->path = path;
    time_t noon = today.empty() ? std::time(nullptr) : static_cast<time_t>(daily::day_number(today) * 86400LL + 43200);
    for (int i = 0; i < 7; i++) s->week.push_back(daily::date_of(noon - i * 86400L));
    s->dir = recordings_dir(path);
    s->head = header();
    s->count = count;
    s->slot.resize(count + 1);
    s->slot_name.resize(count + 1);
    s->slot_rec.resize(count + 1);
    s->room = count + SUPERSEDED_ROOM;
    std::string why;
    int got = keptfile::open_read(path, FILE_LIMIT, &s->fd, &why);
    if (got == ENOENT) {
        finish(*s);
    } else if (got != 0) {
        std::cerr << keptfile::shown_path(path) << ": " << why << std::endl;
        s->status = 1;
        finish(*s);
    } else {
        s->buf.reset(new char[BLOCK + 8]());  // split reads up to 7 bytes past a line
    }
    return s;
}

int scan_more(scanning& s, long long bytes) {
    for (long long taken = 0; !s.done && taken < bytes;) {
        char* buf = s.buf.get();
        // A whole block at a time, less when the slice asks for less.
        long long want = std::max(bytes - taken, static_cast<long long>(MAX_LINE) + 1);
        size_t room = std::min(BLOCK - s.have, static_cast<size_t>(std::min<long long>(want, BLOCK)));
        ssize_t got = ::read(s.fd, buf + s.have, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::cerr << keptfile::shown_path(s.path) << ":" << s.lineno + 1 << ": " << std::strerror(errno)
                      << std::endl;
            s.status = 1;
            finish(s);
            break;
        }
        if (got == 0) {
            // The last line without its newline was cut.
            if (s.have > 0 || s.skipping) take_line(s, buf, s.have, false, view());
            finish(s);
            break;
        }
        taken += got;
        const size_t end = s.have + static_cast<size_t>(got);
        size_t at = 0;
        for (;;) {
            view v;
            bool good = false;
            size_t size = split(buf + at, end - at, &v, &good);
            if (size == NO_LINE_END) break;
            take_line(s, buf + at, size, good && !s.skipping && size <= MAX_LINE, v);
            s.skipping = false;
            at += size + 1;
        }
        // A line begun stays for the next block; one past the limit is
        // passed over to its end.
        size_t rest = end - at;
        if (s.skipping || rest > MAX_LINE) {
            s.skipping = true;
            rest = 0;
        }
        std::memmove(buf, buf + at, rest);
        s.have = rest;
    }
    return s.done ? 1 : 0;
}

int scan_end(scanning& s, table* out) {
    *out = table();
    if (!s.done || s.status != 0) return 1;
    *out = std::move(s.t);
    return 0;
}

int scan(const std::string& path, table* out, size_t count, const std::string& today) {
    reading s = scan_start(path, count, today);
    scan_more(*s, FILE_LIMIT + 1);
    return scan_end(*s, out);
}

std::vector<run> read(const std::string& path) {
    std::vector<run> runs;
    reading s = scan_start(path, 0);
    s->all = &runs;
    scan_more(*s, FILE_LIMIT + 1);
    if (s->status != 0) runs.clear();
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
    std::stable_sort(out.begin(), out.end(), better_run);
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
    for (const run& r : runs) {
        std::string marks = std::string(r.words ? "*" : "") + (r.daily.empty() ? "" : "+");
        rows.push_back({filetext::printable(r.date), filetext::printable(r.name) + marks, r.outcome,
                        std::to_string(r.floor), std::to_string(r.level), std::to_string(r.moves),
                        filetext::printable(shown_kind(r.killer)), std::to_string(r.cards),
                        filetext::printable(r.recording)});
    }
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
    if (!t.daily.empty()) {
        out << "\nDaily runs of the last 7 days\n";
        print_table(out, t.daily);
    }
    bool marked = false, daily = false;
    for (const std::vector<run>* list : {&t.best, &t.last, &t.daily})
        for (const run& r : *list) {
            marked = marked || r.words;
            daily = daily || !r.daily.empty();
        }
    out << "\n";
    if (marked) out << "* started with words (power5, level5, ...): listed after the runs without them\n";
    if (daily) out << "+ a daily run: that day's dungeon, the same for every player (cota --daily)\n";
    const std::string dir = keptfile::shown_path(recordings_dir(path));
    out << "The recordings are in " << dir << "/; play one again with: cota --replay " << dir << "/FILE\n"
        << std::flush;
    return 0;
}

}  // namespace runlog
