// The world of the current game: creature records, the tile map, the fog map
// and the short-lived lists the renderer reads every frame.
#pragma once
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "base/kinds.h"
#include "base/mob.h"
#include "base/tiles.h"

// The type of a fireball's flame among the effects.
constexpr int EFFECT_FLAME = 1;

// A number floating over a map cell for one turn.
struct gtext {
    int x = 0;
    int y = 0;
    int kind = 0;  // 0 damage (red), 1 healing (green)
    std::string text;
};

// A combat-log line: colour flag (0 or 1) and text.
typedef std::pair<int, std::string> logentry;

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
