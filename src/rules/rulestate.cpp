#include "rules/rulestate.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rulestate {

namespace {

// The rows of text (the map's and the fog's) are most of what is hashed, and
// few of them change from one move to the next. For each, by its place in
// the hash, the value before it, a copy of it and the value after it are
// kept: the same row after the same value gives the same value, unhashed.
struct kept_text {
    bool used = false;
    uint32_t before = 0, after = 0;
    std::string row;
};
std::vector<kept_text> kept;

// Two rows of the same size alike, eight bytes at a time: a map row is a
// few dozen bytes, too few for a call to memcmp to pay.
bool same_bytes(const std::string& a, const std::string& b) {
    const char* p = a.data();
    const char* q = b.data();
    size_t n = a.size(), i = 0;
    uint64_t differ = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        differ |= x ^ y;
    }
    for (; i < n; i++) differ |= static_cast<unsigned char>(p[i] ^ q[i]);
    return differ == 0;
}

// FNV-1a taken a 32-bit word at a time rather than a byte: a quarter of the
// multiplications, and still every single change shows.
struct fnv {
    uint32_t h = 2166136261u;
    void word(uint32_t w) {
        h ^= w;
        h *= 16777619u;
    }
    void num(int32_t v) { word(static_cast<uint32_t>(v)); }
    // With its length, so that moving a byte from one string to the next
    // changes the hash; four bytes a word, the first lowest, whatever the
    // machine, so a hash means the same everywhere.
    void text(const std::string& s) {
        const size_t n = s.size();
        word(static_cast<uint32_t>(n));
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
        size_t i = 0;
        for (; i + 4 <= n; i += 4)
            word(p[i] | static_cast<uint32_t>(p[i + 1]) << 8 | static_cast<uint32_t>(p[i + 2]) << 16 |
                 static_cast<uint32_t>(p[i + 3]) << 24);
        uint32_t rest = 0;
        for (int shift = 0; i < n; i++, shift += 8) rest |= static_cast<uint32_t>(p[i]) << shift;
        if (n % 4) word(rest);
    }
    // Each kind of row as a number, a text, or a count and its items.
    void add(int v) { num(v); }
    size_t texts = 0;  // rows of text added so far
    void add(const std::string& s) {
        if (kept.size() <= texts) kept.resize(texts + 1);
        kept_text& k = kept[texts++];
        if (k.used && k.before == h && k.row.size() == s.size() && same_bytes(k.row, s)) {
            h = k.after;
            return;
        }
        k.used = true;
        k.before = h;
        text(s);
        k.row = s;
        k.after = h;
    }
    void add(const mob& m) {
        const int f[] = {m.x, m.y, m.type, m.hp, m.maxhp, m.atk, m.def, m.level, m.xp};
        for (int x : f) num(x);
        text(m.name);
    }
    void add(const chance::state& r) {
        for (int32_t w : r.words) num(w);
    }
    template <class T>
    void add(const std::vector<T>& v) {
        num(static_cast<int32_t>(v.size()));
        for (const T& x : v) add(x);
    }
};

constexpr bool HASHED = true, SHOWN = false;

// A row goes into the hash only when HASHED.
template <bool hashed>
struct row {
    template <class T>
    static void add(fnv& f, const T& v) { f.add(v); }
};
template <>
struct row<false> {
    template <class T>
    static void add(fnv&, const T&) {}
};

}  // namespace

state capture() {
    state s;
#define RULE(field, live, fresh, hashed) s.field = live;
#include "rules/rulerows.h"
#undef RULE
    return s;
}

void apply(const state& s) {
#define RULE(field, live, fresh, hashed) live = s.field;
#include "rules/rulerows.h"
#undef RULE
}

void fresh() { apply(state()); }

uint32_t hash() {
    fnv f;
#define RULE(field, live, fresh, hashed) row<hashed>::add(f, live);
#include "rules/rulerows.h"
#undef RULE
    return f.h;
}

uint32_t hash(const state& s) {
    fnv f;
#define RULE(field, live, fresh, hashed) row<hashed>::add(f, s.field);
#include "rules/rulerows.h"
#undef RULE
    return f.h;
}

}  // namespace rulestate
