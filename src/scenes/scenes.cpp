#include "scenes/scenes.h"

#include <iostream>

namespace scene {

std::vector<int> scenestack;

void add(SCENETYPE t) { scenestack.push_back(t); }

int current() { return scenestack.empty() ? 0 : scenestack.back(); }

int clear(SCENETYPE t) {
    // Topmost match only: a scene may stand on the stack more than once.
    for (size_t i = scenestack.size(); i-- > 0;) {
        if (scenestack[i] == t) {
            scenestack.erase(scenestack.begin() + static_cast<long>(i));
            return 1;
        }
    }
    return 0;
}

void show() {
    std::cout << "scenes: ";
    for (int s : scenestack) std::cout << s << " ";
    std::cout << std::endl;
}

void reset() { scenestack.clear(); }

}  // namespace scene
