/*
 * Keeps the loaded images in one vector that owns their SDL textures. load_all() appends to it,
 * get() searches it from the front, and unload_all() must run while the renderer still exists.
 */
#include "texture.h"

#include <SDL_image.h>

#include <iostream>

namespace texture {

std::vector<Texture> textures;

SDL_Texture* loadtex(SDL_Renderer* ren, std::string path) {
    SDL_Texture* tex = IMG_LoadTexture(ren, path.c_str());
    if (!tex) std::cerr << "IMG_LoadTexture Error: " << SDL_GetError() << "\n";
    return tex;
}

int load_all(SDL_Renderer* ren, const std::vector<std::pair<std::string, std::string>>& list) {
    for (const auto& item : list) {
        SDL_Texture* tex = loadtex(ren, item.second);
        if (!tex) return 1;
        Texture t;
        t.path = item.second;
        t.name = item.first;
        t.tex = tex;
        SDL_QueryTexture(tex, nullptr, nullptr, &t.w, &t.h);
        textures.push_back(t);
    }
    return 0;
}

int unload_all() {
    while (!textures.empty()) {
        SDL_DestroyTexture(textures.back().tex);
        textures.pop_back();
    }
    return 0;
}

// The pointer leads into the vector, so a later load_all() or unload_all() can invalidate it. With
// duplicate names the entry loaded first is returned.
Texture* get(std::string name) {
    for (Texture& t : textures)
        if (t.name == name) return &t;
    std::cerr << "get_texture error: texture not found: " << name << "\n";
    return nullptr;
}

}  // namespace texture
