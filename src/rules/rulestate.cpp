#include "rules/rulestate.h"

#include "rules/gamestate.h"
#include "rules/deck.h"

namespace rulestate {

namespace {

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
    const chance::state& rand;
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

uint32_t hash_of(const view& v) {
    fnv f;
    f.rows(v.gmap);
    f.rows(v.fogofwar);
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
    s.rand = chance::live;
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
    chance::live = s.rand;
}

uint32_t hash() {
    return hash_of({gmap, fogofwar, playermob, gmobs, cards::deck, cards::playdeck, cards::hand,
                    cards::cursorpos, movecount, dungeon_floor, seed, log_colour, log_colour_move, chance::live});
}

uint32_t hash(const state& s) {
    return hash_of({s.gmap, s.fogofwar, s.player, s.gmobs, s.deck, s.playdeck, s.hand, s.cursor, s.movecount,
                    s.dungeon_floor, s.seed, s.log_colour, s.log_colour_move, s.rand});
}

}  // namespace rulestate
