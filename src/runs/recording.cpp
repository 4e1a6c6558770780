/*
 * Reads and writes run recordings as text in two versions: version 1 places entries by frame,
 * version 2 by numbered moves with a hash at each check. Lines go from a source, in memory or on
 * disk, through line_reader to the header readers and then to the entry parser of the version,
 * which tracks its place in order1 or order2. The first bad line ends the reading with one
 * complaint and status 2. A record that was read holds its entries as structs or as rewritten
 * lines, which read_entry takes apart later. The entry parsers share entry_words, so two readings
 * must not overlap.
 */
#include "runs/recording.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "rules/gamestate.h"
#include "shell/filetext.h"
#include "shell/keptfile.h"

namespace recording {

namespace {

const char* const MAGIC = "cota-recording";
const char* const OUTCOMES[] = {"won", "died", "quit"};

// A piece of the file as a message may show it: escaped, cut short when long.
std::string shown(const std::string& text) {
    // Cut before escaping, so the limit counts 40 bytes of the file; the text shown can be longer
    // once bytes are escaped.
    std::string out = filetext::printable(text.substr(0, 40));
    return text.size() > 40 ? out + "..." : out;
}

bool is_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A whole non-negative decimal number below 2^32.
bool parse_number(const std::string& text, unsigned long* out) {
    // 4294967295 has ten digits, so longer text is turned away at once. Ten digits cannot overflow
    // the 64-bit sum, which leaves the range test for after the loop. Leading zeros pass within
    // the ten.
    if (text.empty() || text.size() > 10) return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xffffffffULL) return false;
    *out = static_cast<unsigned long>(v);
    return true;
}

// The words of a line, as a stream would read them (blank: space, tab and
// the other C-locale spaces), into *words, whose room the next line reuses.
void split(const std::string& line, std::vector<std::string>* words) {
    words->clear();
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (size_t i = 0, n = line.size(); i < n;) {
        while (i < n && blank(line[i])) i++;
        size_t from = i;
        while (i < n && !blank(line[i])) i++;
        if (i > from) words->emplace_back(line, from, i - from);
    }
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    split(line, &words);
    return words;
}

// The words of the entry line read last.
std::vector<std::string> entry_words;

struct reader {
    const std::string& path;
    int lineno = 0;
    // Returns 2 so that a failed check can print its complaint and leave in one return statement.
    // The line number must be set before the call.
    int fail(const std::string& why) {
        std::cerr << keptfile::shown_path(path) << ":" << lineno << ": " << why << std::endl;
        return 2;
    }
};

// Reads a version-1 line, which has three words: kind, frame and value. It compares with
// last_frame and last_key but leaves updating them to parse_entry1, so a refused line changes
// neither.
int parse_entry(reader& rd, const std::string& text, int last_frame, int last_key, entry* e) {
    std::vector<std::string>& w = entry_words;
    split(text, &w);
    if (w.size() != 3) return rd.fail("not an entry: " + shown(text));
    unsigned long frame = 0;
    if (!parse_number(w[1], &frame)) return rd.fail("bad frame '" + shown(w[1]) + "'");
    // Tested while still unsigned long, before the cast to int could change the value.
    if (frame > static_cast<unsigned long>(FRAME_MAX))
        return rd.fail("frame " + w[1] + " is past " + std::to_string(FRAME_MAX) + ", the last a recording may hold");
    e->frame = static_cast<int>(frame);
    // An equal frame is allowed, since a key and the seeds drawn on its frame share the number;
    // going back is not.
    if (e->frame < last_frame) return rd.fail("frame " + w[1] + " comes before an earlier one");
    if (w[0] == "k") {
        if (!good_token(w[2])) return rd.fail("bad key token '" + shown(w[2]) + "'");
        // last_key is -1 before the first key, so a key on frame 0 gets past this test and is
        // refused with its own message below.
        if (e->frame <= last_key) return rd.fail("two key tokens on frame " + w[1]);
        // A run's first frame is 1: the one it starts on took the title's key.
        if (e->frame == 0) return rd.fail("a key token on frame 0, before the run's first frame");
        e->kind = 'k';
        e->token = w[2];
    } else if (w[0] == "s") {
        unsigned long v = 0;
        if (!parse_number(w[2], &v)) return rd.fail("bad seed '" + shown(w[2]) + "'");
        e->kind = 's';
        e->seed = static_cast<unsigned>(v);
    } else if (w[0] == "end") {
        bool known = false;
        for (const char* o : OUTCOMES) known = known || w[2] == o;
        if (!known) return rd.fail("unknown outcome '" + shown(w[2]) + "'");
        e->kind = 'e';
        e->token = w[2];
    } else {
        return rd.fail("not an entry: " + shown(text));
    }
    return 0;
}

// A hash as check lines write it: exactly eight hex digits.
bool parse_hash(const std::string& text, uint32_t* out) {
    // The fixed length is what keeps the value within 32 bits. Capitals are read as well, though
    // append_line writes small letters.
    if (text.size() != 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        // Each digit moves the earlier ones up by four bits: "0000001a" gives 1 * 16 + 10 = 26.
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    *out = v;
    return true;
}

// Where a version-2 file stands after the lines read so far.
struct order2 {
    // Starts at 0, so the first check must be at move 1 or later. A resume line leaves it alone:
    // move numbers go on rising over the whole file.
    int last_move = 0;
    char ended = 0;  // 0 going on, 'q' after a quit's end line, 'f' after died or won
};

// Reads a version-2 line. The number of words is tested together with the first word, so a known
// kind with a word too many or too few ends up as "not an entry". Unlike parse_entry it also
// updates the state in o.
int parse_entry2(reader& rd, const std::string& text, order2& o, entry* e) {
    std::vector<std::string>& w = entry_words;
    split(text, &w);
    if (w.empty()) return rd.fail("not an entry: " + shown(text));
    // Accepted after a quit, and also with no end line before it, as when a game stopped without
    // writing one. After died or won it is refused, because that run cannot go on.
    if (w[0] == "resume" && w.size() == 1) {
        if (o.ended == 'f') return rd.fail("a line after the end of the run");
        o.ended = 0;
        e->kind = 'r';
        return 0;
    }
    if (o.ended) return rd.fail(o.ended == 'q' ? "a line after the end of the run, not 'resume'"
                                               : "a line after the end of the run");
    unsigned long v = 0;
    if (w[0] == "k" && w.size() == 2) {
        if (!good_token(w[1])) return rd.fail("bad key token '" + shown(w[1]) + "'");
        e->kind = 'k';
        e->token = w[1];
    } else if (w[0] == "s" && w.size() == 2) {
        if (!parse_number(w[1], &v)) return rd.fail("bad seed '" + shown(w[1]) + "'");
        e->kind = 's';
        e->seed = static_cast<unsigned>(v);
    } else if (w[0] == "c" && w.size() == 5) {
        unsigned long floor = 0, level = 0;
        if (!parse_number(w[1], &v)) return rd.fail("bad move '" + shown(w[1]) + "'");
        if (v > static_cast<unsigned long>(MOVE_MAX))
            return rd.fail("move " + w[1] + " is past " + std::to_string(MOVE_MAX) + ", the last a recording may hold");
        // Checks may skip numbers but must rise: after move 12, move 15 passes while 12 and 11 are
        // refused.
        if (static_cast<int>(v) <= o.last_move) return rd.fail("move " + w[1] + " does not follow move " +
                                                               std::to_string(o.last_move));
        if (!parse_number(w[2], &floor) || floor < 1 || floor > 999) return rd.fail("bad floor '" + shown(w[2]) + "'");
        if (!parse_number(w[3], &level) || level < 1 || level > 999) return rd.fail("bad level '" + shown(w[3]) + "'");
        if (!parse_hash(w[4], &e->hash)) return rd.fail("bad hash '" + shown(w[4]) + "'");
        e->kind = 'c';
        e->move = o.last_move = static_cast<int>(v);
        e->floor = static_cast<int>(floor);
        e->level = static_cast<int>(level);
    } else if (w[0] == "f" && w.size() == 4) {
        unsigned long floor = 0, clock = 0;
        // Only a floor past the first can have such a line, so 1 is refused here although a check
        // line takes it.
        if (!parse_number(w[1], &floor) || floor < 2 || floor > 999) return rd.fail("bad floor '" + shown(w[1]) + "'");
        if (!parse_number(w[2], &v)) return rd.fail("bad floor seed '" + shown(w[2]) + "'");
        if (!parse_number(w[3], &clock)) return rd.fail("bad seed '" + shown(w[3]) + "'");
        e->kind = 'f';
        e->floor = static_cast<int>(floor);
        e->seed = static_cast<unsigned>(v);
        e->clock = static_cast<unsigned>(clock);
    } else if (w[0] == "end" && w.size() == 4) {
        bool known = false;
        for (const char* out : OUTCOMES) known = known || w[1] == out;
        if (!known) return rd.fail("unknown outcome '" + shown(w[1]) + "'");
        if (!parse_number(w[2], &v) || v > static_cast<unsigned long>(MOVE_MAX))
            return rd.fail("bad move '" + shown(w[2]) + "'");
        // The end repeats the move of the last check: after a check at move 120 it must say 120,
        // and with no check yet it must say 0. A file that lost its last check is caught here.
        if (static_cast<int>(v) != o.last_move)
            return rd.fail("the end at move " + w[2] + ", the last check at move " + std::to_string(o.last_move));
        if (!parse_hash(w[3], &e->hash)) return rd.fail("bad hash '" + shown(w[3]) + "'");
        e->kind = 'e';
        e->token = w[1];
        e->move = static_cast<int>(v);
        // A quit leaves the door open for a resume line; after died or won any further line is an
        // error.
        o.ended = w[1] == "quit" ? 'q' : 'f';
    } else {
        return rd.fail("not an entry: " + shown(text));
    }
    return 0;
}

}  // namespace

bool daily_of(const std::string& line, std::string* day, bool* sealed) {
    *sealed = line.size() == 6 + 10 + 7 && line.compare(16, 7, " sealed") == 0;
    // Two lengths are possible, 16 bytes for "daily " with a date and 23 with " sealed" after it.
    // The length is tested before substr takes the date out. On failure *day keeps its old value,
    // but *sealed has been written already.
    if (line.compare(0, 6, "daily ") != 0 || (line.size() != 16 && !*sealed) || !good_date(line.substr(6, 10)))
        return false;
    *day = line.substr(6, 10);
    return true;
}

// A token is one small letter or digit, or '^' followed by 1 to 11 of them. It therefore never
// holds a blank and can stand as one word of a line.
bool good_token(const std::string& token) {
    if (token.size() == 1) return is_lower_or_digit(token[0]);
    if (token.size() < 2 || token.size() > 12 || token[0] != '^') return false;
    for (size_t i = 1; i < token.size(); i++)
        if (!is_lower_or_digit(token[i])) return false;
    return true;
}

// Makes a word fit between the blanks of the args line: "a b" becomes "a%20b". The percent sign is
// escaped too, as %25, so that unquote cannot take a plain one for an escape. Bytes from 128 up
// stay as they are, which keeps UTF-8 readable.
std::string quote(const std::string& word) {
    std::string out;
    for (unsigned char c : word) {
        if (c <= ' ' || c == '%' || c == 127) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unquote(const std::string& text, std::string* word) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "a%2" the sign is at 1 and 1 + 2 reaches the size 3, so
        // the word is refused. *word is written after the loop and stays unchanged on failure.
        if (i + 2 >= text.size()) return false;
        char hex[3] = {text[i + 1], text[i + 2], 0};
        if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
            return false;
        out += static_cast<char>(std::strtol(hex, nullptr, 16));
        i += 2;
    }
    *word = out;
    return true;
}

// Writes the lines in the order the readers ask for them, which is fixed: version, args, name,
// daily if there is one, cursor, log, and from if there is one. A new line needs its place in the
// readers and in line_count as well.
std::string header(const record& r) {
    std::string out = std::string(MAGIC) + " " + std::to_string(r.version) + "\nargs";
    for (const std::string& a : r.args) out += " " + quote(a);
    out += "\nname " + r.name + "\n";
    if (!r.daily.empty()) out += "daily " + r.daily + (r.sealed ? " sealed" : "") + "\n";
    out += "cursor " + std::to_string(r.cursor) + "\nlog " + std::to_string(r.log_colour) + " " +
           std::to_string(r.log_move) + "\n";
    if (r.version >= 2 && !r.from.empty()) {
        // Cut between two bytes of the name, never inside an escape or a
        // UTF-8 character.
        std::string from;
        // Each turn takes one character: a first byte and the bytes of the form 10xxxxxx that
        // follow it. The whole piece is quoted and either fits or ends the name there.
        for (size_t i = 0; i < r.from.size();) {
            size_t n = 1;
            while (i + n < r.from.size() && (static_cast<unsigned char>(r.from[i + n]) & 0xc0) == 0x80) n++;
            std::string piece = quote(r.from.substr(i, n));
            // The limit is on the quoted length, in which a space counts three bytes, because
            // read_from measures the line before it unquotes it.
            if (from.size() + piece.size() > FROM_LENGTH_MAX) break;
            from += piece;
            i += n;
        }
        out += "from " + from + "\n";
    }
    return out;
}

std::string hex(uint32_t hash) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(hash));
    return buf;
}

// Adds one line with its line end to what *out already holds. Version 2 leaves the frame out,
// version 1 the move and hash, so an entry must be written in the version it was made for. Kinds
// without a case of their own are written as keys.
void append_line(std::string* out, const entry& e, int version) {
    // Without a string made for each number: a long run has many lines.
    char buf[16];
    auto number = [&](long long v) {
        *out += ' ';
        // The longest value comes from an int or an unsigned, at most 11 characters with a sign,
        // so 16 bytes are enough. to_chars writes no ending zero; the length comes from the
        // pointer it returns.
        out->append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    };
    auto hash = [&](uint32_t h) {
        *out += ' ';
        // The shift runs from 28 down to 0, so the highest digit comes first and leading zeros are
        // kept: 26 is written "0000001a", the eight digits parse_hash insists on.
        for (int i = 0; i < 8; i++) buf[i] = "0123456789abcdef"[(h >> (28 - 4 * i)) & 15];
        out->append(buf, 8);
    };
    if (version >= 2) {
        switch (e.kind) {
        case 's': *out += 's'; number(e.seed); break;
        case 'c':
            *out += 'c';
            number(e.move);
            number(e.floor);
            number(e.level);
            hash(e.hash);
            break;
        case 'e':
            *out += "end ";
            *out += e.token;
            number(e.move);
            hash(e.hash);
            break;
        case 'r': *out += "resume"; break;
        case 'f':
            *out += 'f';
            number(e.floor);
            number(e.seed);
            number(e.clock);
            break;
        default: *out += "k "; *out += e.token;
        }
        *out += '\n';
        return;
    }
    *out += e.kind == 's' ? "s" : e.kind == 'e' ? "end" : "k";
    number(e.frame);
    if (e.kind == 's') {
        number(e.seed);
    } else {
        *out += ' ';
        *out += e.token;
    }
    *out += '\n';
}

std::string line(const entry& e, int version) {
    std::string out;
    append_line(&out, e, version);
    return out;
}

namespace {

// Lines from text in memory or from a file, one at a time: what a reader of
// any version of the format goes through, so no file is ever held whole.
struct source {
    long long size = 0;  // of the file, when known
    const std::string* text = nullptr;
    size_t pos = 0;
    keptfile::lines* file = nullptr;
    long long lineno = 0;
    // Gives the same result codes for memory as keptfile gives for a file, so line_reader need not
    // know which it reads.
    int next(std::string* l) {
        if (file) {
            int got = keptfile::next(*file, l);
            lineno = file->lineno;
            return got;
        }
        // Text ending in a line end stops here with DONE; LAST_CUT is for bytes left after the
        // last line end.
        if (pos >= text->size()) return keptfile::DONE;
        size_t nl = text->find('\n', pos);
        lineno++;
        if (nl == std::string::npos) {
            l->assign(*text, pos, std::string::npos);
            pos = text->size();
            return keptfile::LAST_CUT;
        }
        size_t len = nl - pos;
        // Moved past the line before its length is tested, so a line that is too long is stepped
        // over. From here on its start is nl - len.
        pos = nl + 1;
        if (len > LINE_LENGTH_MAX) {
            l->clear();
            return keptfile::TOO_LONG;
        }
        l->assign(*text, nl - len, len);
        return keptfile::LINE;
    }
};

// The lines of a recording being read, each whole one in turn, with what a
// complaint about it needs.
struct line_reader {
    line_reader(source& s, const std::string& path, record& into) : src(s), rd{path}, r(into) {}
    source& src;
    reader rd;
    record& r;
    std::string l;  // the line read last
    int whole_lines = 0;
    bool held = false;  // l holds a line read ahead, to be taken again
    bool none = false;  // no whole line was left

    // The next whole line into l: 0, or 2 after its one line of complaint;
    // none set when there is none. A last line without its line end was
    // cut while written and is dropped.
    int whole() {
        // A line read ahead is handed out again without touching the source, so the line number
        // and whole_lines still fit it.
        if (held) {
            held = none = false;
            return 0;
        }
        int got = src.next(&l);
        rd.lineno = static_cast<int>(src.lineno);
        // The end of the input and a cut last line both return 0 with none set, so a caller must
        // look at none before it uses l.
        none = got != keptfile::LINE;
        if (got == keptfile::LINE) {
            whole_lines++;
            // Files with CR LF line ends read the same as those with LF alone.
            if (!l.empty() && l.back() == '\r') l.pop_back();
        }
        if (got == keptfile::LAST_CUT) r.cut_last_line = true;
        if (got == keptfile::READ_ERROR) return rd.fail(std::string("cannot be read: ") + std::strerror(errno));
        if (got == keptfile::TOO_LONG) return rd.fail("a line longer than " + keptfile::size_text(LINE_LENGTH_MAX));
        return 0;
    }

    // The next line, which must start with the word `key`: what follows it
    // into *rest.
    int expect(const char* key, std::string* rest) {
        if (whole()) return 2;
        if (none) {
            if (whole_lines == 0) {
                std::cerr << keptfile::shown_path(rd.path) << ": empty recording" << std::endl;
                return 2;
            }
            // Points the complaint at the last whole line, since the number may have gone on to a
            // cut line that was dropped.
            rd.lineno = whole_lines;
            return rd.fail(std::string("no '") + key + "' line");
        }
        size_t n = std::strlen(key);
        // The word must end where the key ends: "argsx" is refused for "args", while "args" alone
        // passes and leaves *rest empty.
        if (l.compare(0, n, key) != 0 || (l.size() > n && l[n] != ' '))
            return rd.fail(std::string("expected '") + key + "', found: " + shown(l));
        *rest = l.size() > n ? l.substr(n + 1) : "";
        return 0;
    }
};

// The first lines: version, args and name.
int read_start(line_reader& in) {
    record& r = in.r;
    std::string rest;
    if (in.expect(MAGIC, &rest)) return 2;
    // The text is compared whole, so "02" or "2 " is refused and a single digit is left to convert
    // below.
    if (rest != "1" && rest != "2") return in.rd.fail("unknown recording version '" + shown(rest) + "'");
    r.version = rest[0] - '0';
    if (in.expect("args", &rest)) return 2;
    for (const std::string& w : split(rest)) {
        std::string word;
        if (!unquote(w, &word)) return in.rd.fail("bad word '" + shown(w) + "'");
        r.args.push_back(word);
    }
    if (in.expect("name", &rest)) return 2;
    // The length is tested first, then the characters one by one: small letters and digits, so a
    // name can be part of a file name and needs no quoting here.
    bool good_name = !rest.empty() && static_cast<int>(rest.size()) <= NAME_LENGTH_MAX;
    for (char c : rest) good_name = good_name && is_lower_or_digit(c);
    if (!good_name) return in.rd.fail("bad name '" + shown(rest) + "'");
    r.name = rest;
    return 0;
}

// The optional daily line, then the cursor and the log.
int read_inheritance(line_reader& in) {
    record& r = in.r;
    if (in.whole()) return 2;
    // Without a daily line the line read is the cursor's.
    if (!in.none && in.l.compare(0, 6, "daily ") == 0) {
        std::string day;
        if (!daily_of(in.l, &day, &r.sealed)) return in.rd.fail("bad day '" + shown(in.l.substr(6)) + "'");
        r.daily = day;
    } else {
        // The line already read is given back, and expect takes it again as the cursor line.
        in.held = !in.none;
    }
    std::string rest;
    if (in.expect("cursor", &rest)) return 2;
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '2') return in.rd.fail("bad cursor '" + shown(rest) + "'");
    r.cursor = rest[0] - '0';
    if (in.expect("log", &rest)) return 2;
    std::vector<std::string> log = split(rest);
    unsigned long move = 0;
    if (log.size() != 2 || (log[0] != "0" && log[0] != "1") || !parse_number(log[1], &move) ||
        move > static_cast<unsigned long>(MOVE_MAX))
        return in.rd.fail("bad log '" + shown(rest) + "'");
    r.log_colour = log[0][0] - '0';
    r.log_move = static_cast<int>(move);
    return 0;
}

// Where a version-1 file stands after the lines read so far.
struct order1 {
    int last_frame = 0, last_key = -1;
    bool ended = false;
};

// The state moves on once the line has passed every test, and a key also sets last_key, which
// allows one key a frame.
int parse_entry1(reader& rd, const std::string& text, order1& o, entry* e) {
    if (o.ended) return rd.fail("a line after the end of the run");
    if (parse_entry(rd, text, o.last_frame, o.last_key, e)) return 2;
    o.last_frame = e->frame;
    if (e->kind == 'k') o.last_key = e->frame;
    o.ended = e->kind == 'e';
    return 0;
}

// The optional last line of a version-2 header, "from NAME": 1 when l is
// one (0 when it is not, 2 when it is a bad one).
int read_from(line_reader& in) {
    record& r = in.r;
    if (r.version != 2 || in.rd.lineno != (r.daily.empty() ? 6 : 7) || in.l.compare(0, 5, "from ") != 0) return 0;
    std::string from = in.l.substr(5);
    if (from.empty() || from.size() > FROM_LENGTH_MAX || !unquote(from, &r.from) || r.from.empty())
        return in.rd.fail("bad from '" + shown(from) + "'");
    return 1;
}

// Every entry to the end, into r.entries, or as their lines into r.lines.
int read_entries(line_reader& in, bool as_lines) {
    record& r = in.r;
    order1 o1;
    order2 o2;
    size_t count = 0;
    for (;;) {
        if (in.whole()) return 2;
        if (in.none) return 0;
        int from = read_from(in);
        if (from == 2) return 2;
        if (from == 1) continue;
        // Tested before the line is parsed, so the limit bounds the memory used: a file with
        // exactly ENTRIES_MAX entries is read, and one entry more is refused.
        if (count >= static_cast<size_t>(ENTRIES_MAX))
            return in.rd.fail("more than " + std::to_string(ENTRIES_MAX) +
                              (r.version == 2 ? " keys, seeds and checks" : " keys and seeds"));
        entry e;
        if (r.version == 2 ? parse_entry2(in.rd, in.l, o2, &e) : parse_entry1(in.rd, in.l, o1, &e)) return 2;
        count++;
        // Lines are written anew from the parsed entry and not copied, so extra blanks and zeros
        // are gone. read_entry relies on this plain form.
        if (as_lines)
            append_line(&r.lines, e, r.version);
        else
            r.entries.push_back(e);
    }
}

int read_lines(source& src, const std::string& path, record* out, bool as_lines) {
    *out = record();
    // Built apart from *out and moved there at the end, so a failed reading leaves the caller an
    // empty record and not half of one.
    record r;
    // Room for every line at once (the shortest take four bytes): a long
    // run's entries are not moved from one block to a larger one, which for
    // a while would hold both.
    long long bytes = src.text ? static_cast<long long>(src.text->size()) : src.size;
    if (as_lines)
        r.lines.reserve(static_cast<size_t>(bytes));
    else
        r.entries.reserve(static_cast<size_t>(std::min<long long>(bytes / 4 + 1, ENTRIES_MAX)));
    line_reader in(src, path, r);
    if (read_start(in) || read_inheritance(in) || read_entries(in, as_lines)) return 2;
    *out = std::move(r);
    return 0;
}

}  // namespace

int parse(const std::string& text, const std::string& path, record* out) {
    source src;
    src.text = &text;
    return read_lines(src, path, out, false);
}

namespace {

// A line as append_line writes it, in words: how many (at most `max`).
int words_of(const char* from, const char* to, const char** word, size_t* size, int max) {
    // Copies nothing: word and size point into the line, so they hold as long as its text does.
    int n = 0;
    for (const char* c = from; c < to;) {
        while (c < to && *c == ' ') c++;
        if (c == to) break;
        // A word too many gives max + 1, a count that none of the forms in read_entry has, so the
        // line is refused there.
        if (n == max) return max + 1;
        word[n] = c;
        while (c < to && *c != ' ') c++;
        size[n] = static_cast<size_t>(c - word[n]);
        n++;
    }
    return n;
}

// A decimal number as append_line writes it, maybe negative.
long long number_of(const char* text, size_t size) {
    bool minus = size > 0 && text[0] == '-';
    long long v = 0;
    for (size_t i = minus ? 1 : 0; i < size; i++) v = v * 10 + (text[i] - '0');
    return minus ? -v : v;
}

}  // namespace

// Takes the line at *pos apart and moves *pos past its line end, so calling it again walks through
// the lines. It returns 1 at the end or for a line of no known form, with *pos unchanged in both
// cases.
int read_entry(const std::string& lines, int version, size_t* pos, entry* e) {
    // The lines were checked when they were read (or made from entries), so
    // here they are only taken apart: this runs once a line of a replay.
    const char* from = lines.data() + *pos;
    const char* end = lines.data() + lines.size();
    const char* nl = *pos < lines.size() ? static_cast<const char*>(std::memchr(from, '\n', end - from)) : nullptr;
    if (!nl) return 1;
    const char* w[5];
    size_t n[5];
    int count = words_of(from, nl, w, n, 5);
    *e = entry();
    auto num = [&](int i) { return number_of(w[i], n[i]); };
    // The first letter is enough: "end" and "resume" start with the 'e' and 'r' that stand for
    // them as kinds. A resume line carries nothing else, so its branch is empty.
    char kind = count > 0 ? w[0][0] : 0;
    if (version >= 2 && kind == 'k' && count == 2) {
        e->token.assign(w[1], n[1]);
    } else if (version >= 2 && kind == 's' && count == 2) {
        e->seed = static_cast<unsigned>(num(1));
    } else if (version >= 2 && kind == 'c' && count == 5) {
        e->move = static_cast<int>(num(1));
        e->floor = static_cast<int>(num(2));
        e->level = static_cast<int>(num(3));
        if (!parse_hash(std::string(w[4], n[4]), &e->hash)) return 1;
    } else if (version >= 2 && kind == 'e' && count == 4) {
        e->token.assign(w[1], n[1]);
        e->move = static_cast<int>(num(2));
        if (!parse_hash(std::string(w[3], n[3]), &e->hash)) return 1;
    } else if (version >= 2 && kind == 'f' && count == 4) {
        e->floor = static_cast<int>(num(1));
        e->seed = static_cast<unsigned>(num(2));
        e->clock = static_cast<unsigned>(num(3));
    } else if (version >= 2 && kind == 'r' && count == 1) {
    } else if (version < 2 && (kind == 'k' || kind == 'e') && count == 3) {
        e->frame = static_cast<int>(num(1));
        e->token.assign(w[2], n[2]);
    } else if (version < 2 && kind == 's' && count == 3) {
        e->frame = static_cast<int>(num(1));
        e->seed = static_cast<unsigned>(num(2));
    } else {
        return 1;
    }
    e->kind = kind;
    *pos = static_cast<size_t>(nl + 1 - lines.data());
    return 0;
}

// The last resume or end line decides, looked for from the back: keys, a quit, a resume and more
// keys give "cut". It looks at entries alone, so the record must come from load or parse and not
// from load_lines.
std::string unfinished(const record& r) {
    for (size_t i = r.entries.size(); i-- > 0;) {
        const entry& e = r.entries[i];
        if (e.kind == 'r') return "cut";
        if (e.kind == 'e') return e.token == "quit" ? "quit" : "";
    }
    return "cut";
}

int trim_to_whole_move(record* r) {
    // Version 1 has no checks to cut back to, and a run that quit or is over has a proper end
    // already.
    if (r->version < 2 || unfinished(*r) != "cut") return 0;
    std::vector<entry>& es = r->entries;
    // Goes back over what follows the last check or resume line, then forward again over the seeds
    // right after it, which were drawn before any new key. With c, s, k, s it goes back to 1 and
    // forward to 2, and two entries are dropped.
    size_t keep = es.size();
    while (keep > 0 && (es[keep - 1].kind == 'k' || es[keep - 1].kind == 's' || es[keep - 1].kind == 'f')) keep--;
    while (keep < es.size() && es[keep].kind == 's') keep++;
    int dropped = static_cast<int>(es.size() - keep);
    es.resize(keep);
    return dropped;
}

size_t line_count(const record& r) {
    const size_t header_lines = 5;
    // Uses the same two conditions as header, so the count agrees with the lines written.
    const size_t optional = (r.daily.empty() ? 0 : 1) + (r.version >= 2 && !r.from.empty() ? 1 : 0);
    return header_lines + optional + r.entries.size() +
           static_cast<size_t>(std::count(r.lines.begin(), r.lines.end(), '\n'));
}

void last_standing(const record& r, int* moves, int* floor, int* level) {
    *moves = 0;
    *floor = *level = 1;
    // Searches the entries first and then the lines, so it works for a record in either form. With
    // no check in it the run stands at its start: move 0, floor 1, level 1.
    const entry* last = nullptr;
    for (size_t i = r.entries.size(); i-- > 0 && !last;)
        if (r.entries[i].kind == 'c') last = &r.entries[i];
    // Declared outside the loop because last points to it after the loop has ended.
    entry e;
    // Its lines from the last: each starts after a line end, the first at 0.
    for (size_t end = r.lines.size(); !last && end > 0;) {
        // end is just past a line end, so the search starts at end - 2 to miss that one and find
        // the line end before it. In "s 5\nk a\n" end goes 8, 4, 0.
        size_t start = end >= 2 ? r.lines.rfind('\n', end - 2) : std::string::npos;
        start = start == std::string::npos ? 0 : start + 1;
        size_t at = start;
        // The first letter is tested before the line is taken apart, so lines of other kinds cost
        // next to nothing.
        if (r.lines[start] == 'c' && read_entry(r.lines, r.version, &at, &e) == 0) last = &e;
        end = start;
    }
    if (!last) return;
    *moves = last->move;
    *floor = last->floor;
    *level = last->level;
}

namespace {

int load_file(const std::string& path, record* out, bool as_lines) {
    *out = record();
    int fd = -1;
    std::string why;
    int got = keptfile::open_read(path, FILE_LIMIT, &fd, &why);
    if (got != 0) {
        std::cerr << keptfile::shown_path(path) << ": " << (got == ENOENT ? std::strerror(ENOENT) : why)
                  << std::endl;
        return 2;
    }
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    source src;
    src.file = in.get();
    struct stat st;
    // The size serves to reserve room; when fstat fails it stays 0 and the reading still works.
    if (fstat(fd, &st) == 0) src.size = st.st_size;
    int status = read_lines(src, path, out, as_lines);
    ::close(fd);
    return status;
}

}  // namespace

// For those who look through the entries one by one, such as daily::find with unfinished and
// last_standing.
int load(const std::string& path, record* out) { return load_file(path, out, false); }

// For a replay: the entries stay text in one block and are taken apart as they are needed.
int load_lines(const std::string& path, record* out) { return load_file(path, out, true); }

int args_of(const std::string& path, std::vector<std::string>* args) {
    std::string daily;
    return args_of(path, args, &daily);
}

// A quick look at the first four lines, for going through a folder of files. It prints nothing on
// failure, and neither the name nor the entries are checked, so a file that passes here may still
// fail in load.
int args_of(const std::string& path, std::vector<std::string>* args, std::string* daily) {
    args->clear();
    daily->clear();
    int fd = -1;
    std::string why;
    if (keptfile::open_read(path, FILE_LIMIT, &fd, &why) != 0) return 1;
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    std::string first, second, name, fourth;
    // Any version: each of them starts with these two lines, then the name.
    bool good = keptfile::next(*in, &first) == keptfile::LINE && keptfile::next(*in, &second) == keptfile::LINE;
    // Kept apart from good: a file that stops after its args line still gives its args, with the
    // day left empty.
    bool has_fourth =
        good && keptfile::next(*in, &name) == keptfile::LINE && keptfile::next(*in, &fourth) == keptfile::LINE;
    for (std::string* l : {&first, &second, &fourth})
        if (!l->empty() && l->back() == '\r') l->pop_back();
    good = good && first.rfind(std::string(MAGIC) + " ", 0) == 0 && (second == "args" || second.rfind("args ", 0) == 0);
    bool sealed = false;
    // Without a daily line the fourth line is the cursor's, which daily_of refuses, and the day is
    // empty.
    if (good && has_fourth && !daily_of(fourth, daily, &sealed)) daily->clear();
    ::close(fd);
    if (!good) return 1;
    for (const std::string& w : split(second.substr(4))) {
        std::string word;
        if (!unquote(w, &word)) {
            // A bad word takes back the words before it, so a caller never gets part of a list.
            args->clear();
            daily->clear();
            return 1;
        }
        args->push_back(word);
    }
    return 0;
}

bool good_date(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    // Looks at each digit before atoi, which would take a sign or a blank without complaint.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    int y = std::atoi(date.substr(0, 4).c_str()), m = std::atoi(date.substr(5, 2).c_str()),
        d = std::atoi(date.substr(8, 2).c_str());
    static const int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it is used as an index into DAYS, where February has 29 so that
    // the leap rule can decide below.
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > DAYS[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 2000-02-29 passes because 400 divides the year; 2100-02-29 does not, since 100 divides it
    // and 400 leaves 100 over.
    return m != 2 || d <= 28 || leap;
}

}  // namespace recording
