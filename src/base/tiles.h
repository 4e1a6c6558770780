// The tile alphabet of a floor map, shared by the game world and the floor
// generator.
#pragma once
#include <string>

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

// True for the tiles a creature may stand on.
inline bool tile_walkable(char c) {
    return c == TILE_FLOOR || c == TILE_CORRIDOR || c == TILE_DOOR;
}
// True for the furniture a step into works on instead of moving there.
inline bool tile_actionable(char c) {
    return c == TILE_LADDER || c == TILE_BRAZIER_UNLIT || c == TILE_BRAZIER_LIT || c == TILE_CHEST;
}
