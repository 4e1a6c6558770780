// STUB
#include "scenes/scenes.h"
namespace scene { std::vector<int> scenestack; void add(SCENETYPE) {} int current() { return 0; } int clear(SCENETYPE) { return 0; } void show() {} }
