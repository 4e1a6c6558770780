// The world of the current game: creature records, the tile map, the fog map
// and the short-lived lists the renderer reads every frame.
#pragma once
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// One creature: the player, a monster, or a visual effect (a fireball flame).
struct mob {
    int x = 0;
    int y = 0;
    int type = 0;  // player 0; monsters 1..5 (5 is the boss); in effects 1 = flame
    int hp = 3;    // 0 or less means dead
    int maxhp = 3;
    int atk = 1;
    int def = 0;
    int level = 1;
    int xp = 3;    // player: gathered; monster: awarded for its death
    std::string name;
};

// A number floating over a map cell for one turn.
struct gtext {
    int x = 0;
    int y = 0;
    int kind = 0;  // 0 damage (red), 1 healing (green)
    std::string text;
};

// A combat-log line: colour flag (0 or 1) and text.
typedef std::pair<int, std::string> logentry;

// The tile alphabet of gmap.
constexpr char TILE_VOID = ' ';
constexpr char TILE_WALL = '#';
constexpr char TILE_FLOOR = '.';
constexpr char TILE_CORRIDOR = ',';
constexpr char TILE_DOOR = '/';
constexpr char TILE_LADDER = '%';
constexpr char TILE_CHEST = 'C';
constexpr char TILE_CHEST_OPEN = 'c';
constexpr char TILE_BRAZIER_UNLIT = 'i';
constexpr char TILE_BRAZIER_LIT = 'j';

// Fog values of fogofwar (bytes, not printable characters).
constexpr char FOG_VISIBLE = 0;
constexpr char FOG_REMEMBERED = 1;
constexpr char FOG_UNEXPLORED = 2;
constexpr int FOG_ENABLED = 1;
constexpr int FOG_SPOTLIGHT_SIZE = 4;

extern std::vector<std::string> gmap;      // one string per row, top first
extern std::vector<std::string> fogofwar;  // same size as gmap
extern std::vector<mob> gmobs;             // the monsters of the floor
extern std::vector<mob> effects;           // flames until the next move
extern std::vector<gtext> gtexts;          // numbers until the next move
extern std::vector<logentry> combat_log;   // oldest first, at most 50
extern std::vector<std::string> cheats;    // every command-line word

// The shared string builder: ss(1) empties it (text and error state) first.
std::stringstream& ss(int reset);
