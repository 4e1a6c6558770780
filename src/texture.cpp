// STUB
#include "texture.h"
namespace texture {
std::vector<Texture> textures;
int load_all(SDL_Renderer*, const std::vector<std::pair<std::string, std::string>>&) { return 1; }
int unload_all() { return 0; } Texture* get(std::string) { return nullptr; }
SDL_Texture* loadtex(SDL_Renderer*, std::string) { return nullptr; }
}
