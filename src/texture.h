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

extern std::vector<Texture> textures;  // in load order

// Loads every (name, path) pair in order; 0, or 1 at the first failure (the
// entries loaded before stay, the caller unloads them).
int load_all(SDL_Renderer* ren, const std::vector<std::pair<std::string, std::string>>& list);
// Destroys every texture, newest first, and empties the registry; always 0.
int unload_all();
// The entry with exactly this name, or null after printing the lookup error.
Texture* get(std::string name);
// IMG_LoadTexture with its error line; the new texture or null.
SDL_Texture* loadtex(SDL_Renderer* ren, std::string path);

}  // namespace texture
