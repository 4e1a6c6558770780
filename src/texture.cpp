#include "texture.h"

#include <SDL_image.h>

#include <cstdio>
#include <iostream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace texture {

std::vector<Texture> textures;

namespace {

// libpng writes its own line to stderr for a damaged file; the registry's
// line below already names the failure, so the decoder is kept quiet and a
// failure stays one line. Whatever stream 2 is (a log, a capture) is restored.
SDL_Texture* load_quietly(SDL_Renderer* ren, const std::string& path) {
#ifdef _WIN32
    return IMG_LoadTexture(ren, path.c_str());
#else
    std::fflush(stderr);
    int saved = dup(2);
    int sink = open("/dev/null", O_WRONLY);
    if (saved >= 0 && sink >= 0) dup2(sink, 2);
    SDL_Texture* tex = IMG_LoadTexture(ren, path.c_str());
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (sink >= 0) close(sink);
    return tex;
#endif
}

}  // namespace

SDL_Texture* loadtex(SDL_Renderer* ren, std::string path) {
    SDL_Texture* tex = load_quietly(ren, path);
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

Texture* get(std::string name) {
    for (Texture& t : textures)
        if (t.name == name) return &t;
    std::cerr << "get_texture error: texture not found: " << name << "\n";
    return nullptr;
}

}  // namespace texture
