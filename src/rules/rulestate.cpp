#include "rules/rulestate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/gamestate.h"
#include "rules/deck.h"

namespace rulestate {

namespace {

// glibc keeps rand()'s table to itself; initstate() hands back the one in use
// (with its place written into its first word), and setstate() switches to a
// table and takes its place from that word.
int32_t spare[32];      // a second table, to stand in while the live one is written
char* live = nullptr;   // glibc's own table, found on first use

char* live_table() {
    if (!live) {
        // The spare is seeded only so that it is a valid table; the switch
        // straight back leaves the live one where it was.
        live = initstate(1, reinterpret_cast<char*>(spare), sizeof spare);
        setstate(live);
    }
    return live;
}

// The parts that are hashed, wherever they live.
struct view {
    const std::vector<std::string>& gmap;
    const std::vector<std::string>& fogofwar;
    const mob& player;
    const std::vector<mob>& gmobs;
    const std::vector<int>& deck;
    const std::vector<int>& playdeck;
    const std::vector<int>& hand;
    int cursor, movecount, dungeon_floor, seed, log_colour, log_colour_move;
    const randstate& rand;
};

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
    void rows(const std::vector<std::string>& v) {
        num(static_cast<int32_t>(v.size()));
        for (const std::string& s : v) text(s);
    }
    void ints(const std::vector<int>& v) {
        num(static_cast<int32_t>(v.size()));
        for (int x : v) num(x);
    }
    void creature(const mob& m) {
        const int f[] = {m.x, m.y, m.type, m.hp, m.maxhp, m.atk, m.def, m.level, m.xp};
        for (int x : f) num(x);
        text(m.name);
    }
};

// The map's and the fog's rows are most of what is hashed, and few of them
// change from one move to the next: the value after each row is kept with
// a copy of the row, and hashing starts again only at the first row that
// differs. What comes out is the same as hashing every row.
struct kept_row {
    std::string row;
    uint32_t after;
};
std::vector<kept_row> kept;
size_t kept_map_rows = 0, kept_fog_rows = 0;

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

void map_and_fog(fnv& f, const std::vector<std::string>& map, const std::vector<std::string>& fog) {
    if (map.size() != kept_map_rows || fog.size() != kept_fog_rows) {
        kept.clear();
        kept_map_rows = map.size();
        kept_fog_rows = fog.size();
    }
    kept.resize(map.size() + fog.size());
    bool same = true;  // every row so far as kept
    f.num(static_cast<int32_t>(map.size()));
    for (size_t i = 0; i < kept.size(); i++) {
        if (i == map.size()) f.num(static_cast<int32_t>(fog.size()));
        const std::string& row = i < map.size() ? map[i] : fog[i - map.size()];
        kept_row& k = kept[i];
        if (same && k.row.size() == row.size() && !k.row.empty() && same_bytes(k.row, row)) {
            f.h = k.after;
            continue;
        }
        same = false;
        f.text(row);
        k.row = row;
        k.after = f.h;
    }
    if (fog.empty()) f.num(0);
}

uint32_t hash_of(const view& v) {
    fnv f;
    map_and_fog(f, v.gmap, v.fogofwar);
    f.creature(v.player);
    f.num(static_cast<int32_t>(v.gmobs.size()));
    for (const mob& m : v.gmobs) f.creature(m);
    f.ints(v.deck);
    f.ints(v.playdeck);
    f.ints(v.hand);
    const int counts[] = {v.cursor, v.movecount, v.dungeon_floor, v.seed, v.log_colour, v.log_colour_move};
    for (int x : counts) f.num(x);
    for (int32_t w : v.rand.words) f.num(w);
    return f.h;
}

}  // namespace

randstate save_rand() {
    char* t = live_table();
    setstate(t);  // writes the place into the first word, changes nothing else
    randstate r;
    std::memcpy(r.words, t, sizeof r.words);
    return r;
}

void restore_rand(const randstate& r) {
    char* t = live_table();
    // Switching away first: a switch writes the place of the table it leaves,
    // which would overwrite the one restored.
    setstate(reinterpret_cast<char*>(spare));
    std::memcpy(t, r.words, sizeof r.words);
    setstate(t);
}

state capture() {
    state s;
    s.gmap = gmap;
    s.fogofwar = fogofwar;
    s.gmobs = gmobs;
    s.effects = effects;
    s.gtexts = gtexts;
    s.combat_log = combat_log;
    s.cheats = cheats;
    s.player = playermob;
    s.movecount = movecount;
    s.dungeon_floor = dungeon_floor;
    s.seed = seed;
    s.log_colour = log_colour;
    s.log_colour_move = log_colour_move;
    s.deck = cards::deck;
    s.playdeck = cards::playdeck;
    s.hand = cards::hand;
    s.cursor = cards::cursorpos;
    s.rand = save_rand();
    return s;
}

void apply(const state& s) {
    gmap = s.gmap;
    fogofwar = s.fogofwar;
    gmobs = s.gmobs;
    effects = s.effects;
    gtexts = s.gtexts;
    combat_log = s.combat_log;
    cheats = s.cheats;
    playermob = s.player;
    movecount = s.movecount;
    dungeon_floor = s.dungeon_floor;
    seed = s.seed;
    log_colour = s.log_colour;
    log_colour_move = s.log_colour_move;
    cards::deck = s.deck;
    cards::playdeck = s.playdeck;
    cards::hand = s.hand;
    cards::cursorpos = s.cursor;
    restore_rand(s.rand);
}

uint32_t hash() {
    randstate r = save_rand();
    return hash_of({gmap, fogofwar, playermob, gmobs, cards::deck, cards::playdeck, cards::hand,
                    cards::cursorpos, movecount, dungeon_floor, seed, log_colour, log_colour_move, r});
}

uint32_t hash(const state& s) {
    return hash_of({s.gmap, s.fogofwar, s.player, s.gmobs, s.deck, s.playdeck, s.hand, s.cursor, s.movecount,
                    s.dungeon_floor, s.seed, s.log_colour, s.log_colour_move, s.rand});
}

}  // namespace rulestate
