// cota-map: prints the floors of a dungeon as the game prints them, from a
// player's name or a raw seed, or what can be walked to on them; --sweep
// builds a great many floors and checks every one of them.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>
#include "shell/filetext.h"
#include "floorcheck.h"
#include "base/cards.h"
#include "rules/gamestate.h"
#include "mapgen/boxmap.h"
#include "mapgen/walk.h"
#include "rules/reach.h"

namespace {

const char* const USAGE =
    "usage: cota-map NAME [FLOOR ...] | cota-map --seed N [FLOOR ...] | cota-map --sweep [FROM TO]";

const char* const HELP =
    "Prints the seed line of NAME and the picture of each FLOOR (default 1),\n"
    "exactly as the game prints them; --seed takes a raw dungeon seed instead\n"
    "of a name. --kinds before either marks the start \"@\" and each monster\n"
    "with the digit of its kind in place of the game's \"*\": 1 cakey, 2 scorp,\n"
    "3 ghost, 4 fdisk, 5 the Ash Tyrant.\n"
    "--reach before either prints, in place of each picture, one line saying\n"
    "whether the ladder (on the boss floor the Ash Tyrant) can be reached on\n"
    "foot from the start, and what else can: chests, braziers, monsters, and\n"
    "the cells that can be stood on. A floor whose ladder is out of reach, with\n"
    "no closed chest or unlit brazier in reach either, is a dead end without a\n"
    "spade.\n"
    "--sweep builds floor 1 of every seed from FROM to TO (default\n"
    "-1000000 1000000) and floors 1 to 30 of a sample of names, checks every\n"
    "floor and reports the figures, with the floors whose ladder is out of\n"
    "reach; it exits 1 when a floor breaks a rule.\n";

int usage_error() {
    std::cerr << USAGE << std::endl;
    return 2;
}

bool parse_floors(int argc, char** argv, int first, std::vector<int>* floors) {
    for (int i = first; i < argc; i++) {
        int f;
        if (argv[i][0] == '-' || !filetext::whole_number(argv[i], 1, INT_MAX, &f)) return false;
        floors->push_back(f);
    }
    if (floors->empty()) floors->push_back(1);
    return true;
}

// The seed of a name without its seed line on standard output.
int quiet_seed(const std::string& name) {
    floorcheck::nullbuf sink;
    floorcheck::coutto quiet(&sink);
    return stringtoseed(name);
}

struct tally {
    long floors = 0;
    long unreached = 0;  // way on out of reach on foot
    long stuck = 0;      // and nothing else in reach to use either
    long boss = 0;
    long failed = 0;
    long relaxed_floors = 0;
    long relaxed = 0;
    long hopeless = 0;
    double seconds = 0;
};

// Builds one floor silently and checks it; a floor on which a search was
// relaxed is counted but not held to the strict rules.
void sweep_one(int seed, int floor, tally* t) {
    long relaxed = boxmap::relaxed, hopeless = boxmap::hopeless;
    {
        floorcheck::nullbuf sink;
        floorcheck::coutto quiet(&sink);
        boxmap::buildmap(seed, floor);
    }
    t->floors++;
    if (floorcheck::is_boss_floor()) t->boss++;
    reach::reached r = walk::floor_reach();
    if (!reach::way_on(r)) {
        t->unreached++;
        if (reach::dead_end_of(r, {CARD_HEART})) t->stuck++;
    }
    if (boxmap::relaxed != relaxed) {
        t->relaxed_floors++;
        t->relaxed += boxmap::relaxed - relaxed;
        t->hopeless += boxmap::hopeless - hopeless;
        if (t->relaxed_floors <= 20)
            std::cout << "  relaxed: seed " << seed << " floor " << floor << std::endl;
        return;
    }
    std::string fault = floorcheck::check_floor(floor);
    if (fault.empty()) return;
    t->failed++;
    if (t->failed <= 20)
        std::cout << "  FAILED: seed " << seed << " floor " << floor << ": " << fault << std::endl;
}

void report(const char* what, const tally& t) {
    std::printf(
        "%s: %ld floors (%ld boss floors), %ld broken, %ld relaxed floors "
        "(%ld searches: %ld over the attempt bound, %ld hopeless), %.1f s, %.0f floors/s\n",
        what, t.floors, t.boss, t.failed, t.relaxed_floors, t.relaxed, t.relaxed - t.hopeless,
        t.hopeless, t.seconds, t.seconds > 0 ? t.floors / t.seconds : 0.0);
    std::printf("%s: %ld floors with the way on out of reach on foot, %ld of them with no chest "
                "or unlit brazier in reach either\n",
                what, t.unreached, t.stuck);
    std::fflush(stdout);
}

// A fixed sample of names of one to eight letters and digits.
std::vector<std::string> sample_names(int count) {
    static const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> names = {"hero", "abc", "ash", "tyrant", "zv09zf", "007"};
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    while (static_cast<int>(names.size()) < count) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        int len = 1 + static_cast<int>((state >> 60) % 8);
        std::string name;
        for (int i = 0; i < len; i++) name += ALPHABET[(state >> (6 * i + 8)) % 36];
        names.push_back(name);
    }
    return names;
}

int sweep(int from, int to) {
    using clock = std::chrono::steady_clock;
    tally seeds;
    auto t0 = clock::now();
    for (long s = from; s <= to; s++) sweep_one(static_cast<int>(s), 1, &seeds);
    seeds.seconds = std::chrono::duration<double>(clock::now() - t0).count();
    std::string what = "floor 1 of seeds " + std::to_string(from) + ".." + std::to_string(to);
    report(what.c_str(), seeds);

    const int NAME_COUNT = 2000, DEEPEST = 30;
    tally names;
    t0 = clock::now();
    for (const std::string& name : sample_names(NAME_COUNT)) {
        int s = quiet_seed(name);
        for (int f = 1; f <= DEEPEST; f++) sweep_one(s, f, &names);
    }
    names.seconds = std::chrono::duration<double>(clock::now() - t0).count();
    what = "floors 1..30 of " + std::to_string(NAME_COUNT) + " names";
    report(what.c_str(), names);
    return seeds.failed + names.failed == 0 ? 0 : 1;
}

// One line on what a walk from the start of the floor just built can get to.
// A new game's deck is a heart alone, so a floor with nothing in reach to use
// is a dead end unless a spade was won before.
void print_reach(int floor) {
    reach::reached r = walk::floor_reach();
    const char* goal = floorcheck::is_boss_floor() ? "the Ash Tyrant" : "ladder";
    std::cout << "floor " << floor << ": " << goal << (reach::way_on(r) ? " in reach" : " out of reach")
              << "; in reach: chests " << r.chests << ", unlit braziers " << r.unlit << ", lit braziers "
              << r.lit << ", monsters " << r.monsters << ", cells " << r.cells;
    if (reach::dead_end_of(r, {CARD_HEART})) std::cout << "; a dead end without a spade";
    std::cout << "\n";
}

// A run's status once everything it printed has reached its output; a write
// error (a full disk, a closed descriptor) makes it 1.
int flushed(int status) {
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return status;
    std::cerr << "cota-map: write error: " << std::strerror(errno ? errno : EIO) << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error();
    std::string first = argv[1];
    if (first == "--help") {
        std::cout << USAGE << "\n" << HELP;
        return flushed(0);
    }
    if (first == "--sweep") {
        int from = -1000000, to = 1000000;
        if (argc == 4) {
            if (!filetext::whole_number(argv[2], INT_MIN, INT_MAX, &from) ||
                !filetext::whole_number(argv[3], INT_MIN, INT_MAX, &to) || from > to)
                return usage_error();
        } else if (argc != 2) {
            return usage_error();
        }
        return flushed(sweep(from, to));
    }

    const bool kinds = first == "--kinds", reach_lines = first == "--reach";
    if (kinds || reach_lines) {
        argc--, argv++;
        if (argc < 2) return usage_error();
        first = argv[1];
    }
    int dungeon_seed = 0;
    int floors_from = 2;
    if (first == "--seed") {
        if (argc < 3 || !filetext::whole_number(argv[2], INT_MIN, INT_MAX, &dungeon_seed)) return usage_error();
        floors_from = 3;
    } else if (first[0] == '-') {
        return usage_error();
    }
    std::vector<int> floors;
    if (!parse_floors(argc, argv, floors_from, &floors)) return usage_error();

    if (first != "--seed") dungeon_seed = stringtoseed(first);
    for (int f : floors) {
        if (!kinds && !reach_lines) {
            boxmap::buildmap(dungeon_seed, f);
            continue;
        }
        {
            floorcheck::nullbuf sink;
            floorcheck::coutto quiet(&sink);
            boxmap::buildmap(dungeon_seed, f);
        }
        if (kinds) boxmap::display(true);
        else print_reach(f);
    }
    return flushed(0);
}
