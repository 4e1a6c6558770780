// The texture registry's inner parts, for its tests.
#pragma once
#include <SDL.h>
#include <string>
#include <vector>

#include "shell/texture.h"

namespace texture {

constexpr int MAX_SIDE = 4096;  // the largest image side accepted, either direction

extern std::vector<Texture> textures;  // in load order

enum Format { UNKNOWN, PNG, JPEG, BMP };

// The format and size an image's header gives, read from the start of `rw`
// (left at the start again); UNKNOWN for another format or a header cut short.
Format image_size(SDL_RWops* rw, int* w, int* h);

}  // namespace texture
