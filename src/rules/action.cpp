#include "rules/action_internal.h"
#include <cmath>
#include <cstddef>
#include <iostream>
#include "base/cards.h"
#include "base/directions.h"
#include "draw/display.h"
#include "rules/chance.h"
#include "rules/gamestate.h"
#include "rules/runfacts.h"
#include "shell/settings.h"
#include "scenes/deathsummary.h"
#include "scenes/cardpicker.h"
#include "scenes/castmenu.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "scenes/titlemenu.h"

// A null creature is a programming error: stop the game in every build.
#undef NDEBUG
#include <cassert>

// A heart heals and a flame burns by the same figure, growing with the level.
int action::spell_power(int level) { return level / 2 + 4; }

namespace {

bool inside(int x, int y) {
    if (y < 0 || y >= static_cast<int>(gmap.size())) return false;
    if (x < 0 || x >= static_cast<int>(gmap[0].size())) return false;
    // Rows are all as long as row 0; a short one must still not be read past.
    return x < static_cast<int>(gmap[y].size());
}
}  // namespace

namespace action {

int collision(int x, int y) {
    if (!inside(x, y)) return COLLISION_BLOCKED;
    char c = gmap[y][x];
    if (tile_actionable(c)) return COLLISION_ACTIONBLOCK;
    if (!tile_walkable(c)) return COLLISION_BLOCKED;
    for (const mob& m : gmobs)
        if (m.x == x && m.y == y) return COLLISION_MOB;
    if (playermob.x == x && playermob.y == y) return COLLISION_PLAYER;
    return COLLISION_FREE;
}

mob* findmob(int x, int y) {
    for (mob& m : gmobs)
        if (m.x == x && m.y == y) return &m;
    if (playermob.x == x && playermob.y == y) return &playermob;
    return nullptr;
}

int playeraction(const userinput& in) {
    const std::string& key = in.token;
    int dx = 0, dy = 0;
    int result = COLLISION_BLOCKED;
    const int dir = key_direction(key);
    if (dir >= 0) {
        dx = DIR_STEP[dir][0];
        dy = DIR_STEP[dir][1];
    } else if (key == "z") {
        result = COLLISION_FREE;
    } else if (key == "s") {
        scene::add(scene::SPELLMENU);
        return 0;
    } else {
        return 0;
    }
    const int tx = playermob.x + dx, ty = playermob.y + dy;
    if (dx != 0 || dy != 0) result = collision(tx, ty);

    if (result != COLLISION_FREE && result != COLLISION_MOB && result != COLLISION_ACTIONBLOCK)
        return 0;

    gtexts.clear();
    effects.clear();
    if (result == COLLISION_FREE) {
        playermob.x = tx;
        playermob.y = ty;
    } else if (result == COLLISION_MOB) {
        doattack(&playermob, findmob(tx, ty));
    } else {
        doactionblock(tx, ty);
    }
    taketurn();
    return 1;
}

int taketurn() {
    // Monsters act before the dead are cleared: a monster slain by this
    // turn's blow still answers it.
    allenemyactions();
    cleardead();
    movecount += 1;
    revealfog();
    display::centercam();
    if (playermob.hp <= 0) {
        playermob.hp = 0;
        runfacts::died();
        fadeblack::reset(1, callback_gototitle);
    }
    return 0;
}

void doactionblock(int x, int y) {
    char c = inside(x, y) ? gmap[y][x] : TILE_VOID;
    switch (c) {
    case TILE_LADDER: {
        unsigned dungeon = 0, clock = 0;
        runfacts::floor_answer got = runfacts::next_floor(dungeon_floor + 1, &dungeon, &clock);
        if (got == runfacts::FLOOR_SHUT) {
            combatlog("the way down does not open yet");
            break;
        }
        combatlog("descended the ladder");
        dungeon_floor += 1;
        floor_seed = got == runfacts::FLOOR_GIVEN ? dungeon : 0;
        reset_level(1);
        // The floor's chests and offers are its own, not the day's first.
        if (got == runfacts::FLOOR_GIVEN) chance::seed(runfacts::clock_seed());
        break;
    }
    case TILE_CHEST:
        combatlog("opened a chest");
        chest_item();
        gmap[y][x] = TILE_CHEST_OPEN;
        break;
    case TILE_BRAZIER_UNLIT:
        gmap[y][x] = TILE_BRAZIER_LIT;
        cardpicker::reset();
        break;
    case TILE_BRAZIER_LIT:
        combatlog("brazier: reset level");
        reset_level(0);
        player_rest();
        fadewhite::reset();
        break;
    default:
        std::cout << "unknown action block: " << c << std::endl;
        break;
    }
}

void callback_gototitle() {
    scene::clear(scene::GAME);
    // A card offered on the turn the player died goes with the game, or it
    // would stay on the stack under the title and every later game.
    scene::clear(scene::CARDPICKER);
    if (settings::death_summary)
        deathsummary::reset();
    else
        titlemenu::reset();
}

void doattack(mob* attacker, mob* defender) {
    assert(attacker != NULL && defender != NULL);
    int damage = attacker->atk - defender->def;
    if (damage <= 0) damage = 1;
    defender->hp -= damage;
    if (defender == &playermob) runfacts::struck_by(attacker->name);
    gtexts.push_back({defender->x, defender->y, 0, std::to_string(damage)});
    ss(1) << attacker->name << " hits " << defender->name << ": -" << damage;
    combatlog(ss(0).str());
}

void allenemyactions() {
    for (size_t i = 0; i < gmobs.size(); i++) {
        mob& m = gmobs[i];
        int dx = playermob.x - m.x, dy = playermob.y - m.y;
        int dist = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (dist <= 3) enemyaction(m);
    }
}

namespace {

// One step of a monster onto (tx, ty): it moves onto a free cell or strikes
// the player there; 0 when anything else is in the way.
int step_or_strike(mob& monster, int tx, int ty) {
    int c = collision(tx, ty);
    if (c == COLLISION_FREE) {
        monster.x = tx;
        monster.y = ty;
        return 1;
    }
    if (c == COLLISION_PLAYER) {
        doattack(&monster, &playermob);
        return 1;
    }
    return 0;
}

}  // namespace

int enemyaction(mob& monster) {
    const int dx = playermob.x - monster.x;
    const int dy = playermob.y - monster.y;
    if (dy != 0 && step_or_strike(monster, monster.x, monster.y + (dy < 0 ? -1 : 1))) return 1;
    if (dx != 0) return step_or_strike(monster, monster.x + (dx < 0 ? -1 : 1), monster.y);
    return 0;
}

int dospell(int type) {
    const int px = playermob.x, py = playermob.y;
    switch (type) {
    case CARD_SPADE: {
        const int d = castmenu::dir;
        const bool aimed = d >= 0 && d < DIR_COUNT;
        const int tx = aimed ? px + DIR_STEP[d][0] * SPADE_JUMP : px;
        const int ty = aimed ? py + DIR_STEP[d][1] * SPADE_JUMP : py;
        // Only the tile matters: a monster on the target does not stop it.
        if (!aimed || !inside(tx, ty) || !tile_walkable(gmap[ty][tx])) {
            combatlog("spell: spade (fail, obstruction)");
            return 0;
        }
        playermob.x = tx;
        playermob.y = ty;
        // The old spotlight is too far away for revealfog's rim to demote it.
        reflowfog();
        combatlog("spell: spade");
        break;
    }
    case CARD_HEART:
        combatlog("spell: heart");
        doheal(&playermob);
        break;
    case CARD_CLUB:
        dofireball(px - 1, py);
        dofireball(px + 1, py);
        dofireball(px, py - 1);
        dofireball(px, py + 1);
        combatlog("spell: club");
        break;
    case CARD_DIAMOND:
        dofireball(px - 1, py - 1);
        dofireball(px + 1, py - 1);
        dofireball(px - 1, py + 1);
        dofireball(px + 1, py + 1);
        combatlog("spell: diamond");
        break;
    default:
        std::cerr << "dospell error: unknown spell type " << type << std::endl;
        return 0;
    }
    taketurn();
    return 1;
}

void doheal(mob* target) {
    assert(target != NULL);
    int amount = action::spell_power(target->level);
    if (target->hp >= target->maxhp)
        amount = 0;
    else if (target->maxhp - target->hp < amount)
        amount = target->maxhp - target->hp;
    target->hp += amount;
    gtexts.push_back({target->x, target->y, 1, std::to_string(amount)});
    ss(1) << "-> " << target->name << " (+" << amount << ")";
    combatlog(ss(0).str());
}

void dofireball(int x, int y) {
    mob* victim = findmob(x, y);
    if (victim) {
        int damage = action::spell_power(playermob.level);
        victim->hp -= damage;
        gtexts.push_back({x, y, 0, std::to_string(damage)});
    }
    mob flame;
    flame.x = x;
    flame.y = y;
    flame.type = EFFECT_FLAME;
    flame.name = "fireball";
    effects.push_back(flame);
}

}  // namespace action
