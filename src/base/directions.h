// The four directions of a step, a jump or an aim, with their arrow keys.
#pragma once
#include <string>

enum DIRECTION { DIR_UP = 0, DIR_RIGHT = 1, DIR_DOWN = 2, DIR_LEFT = 3, DIR_COUNT };

// The cell step {dx, dy} of each direction; y grows downwards.
constexpr int DIR_STEP[DIR_COUNT][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
// The arrow key token of each direction.
constexpr const char* DIR_KEY[DIR_COUNT] = {"^u", "^r", "^d", "^l"};

// The direction of an arrow key token; -1 for any other token.
inline int key_direction(const std::string& key) {
    for (int d = 0; d < DIR_COUNT; d++)
        if (key == DIR_KEY[d]) return d;
    return -1;
}
