// The registry of every image loaded at start-up, looked up by name.
#pragma once
#include <SDL.h>
#include <string>
#include <utility>
#include <vector>

namespace texture {

struct Texture {
    std::string path;
    std::string name;
    SDL_Texture* tex = nullptr;  // owned by the registry, freed by unload_all
    int w = 0;
    int h = 0;
};

// Loads every (name, path) pair in order; 0, or 1 at the first failure after
// one "IMG_LoadTexture Error: " line (the entries loaded before stay, the
// caller unloads them). A file that is not a regular PNG, JPEG or BMP file, or
// whose header gives more than 4096 or the renderer's limit in either
// direction, is refused before it is decoded.
int load_all(SDL_Renderer* ren, const std::vector<std::pair<std::string, std::string>>& list);
// Destroys every texture, newest first, and empties the registry; always 0.
int unload_all();
// The entry with exactly this name, or null after printing the lookup error.
Texture* get(std::string name);
// 0 when `t` is at least w x h pixels; else 1 after a line naming its file,
// its size and the size needed.
int covers(const Texture& t, int w, int h);

}  // namespace texture
