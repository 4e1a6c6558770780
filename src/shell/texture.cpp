/*
 * Loads pictures from disk as SDL textures and keeps them in one list, where they are found by
 * name. For each entry `load_all` has `loadtex` open the file, read the size from its header and
 * check it against the limits before decoding, so a picture with too large a side is refused
 * before its pixels are unpacked. Errors go to standard error, and callers see a null pointer or a
 * 1. `unload_all` has to run while the renderer still exists, since destroying a renderer frees
 * its textures too.
 */
#include "shell/texture.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "shell/filetext.h"
#include "shell/texture_internal.h"

namespace texture {

std::vector<Texture> textures;

namespace {

void load_error(const std::string& text) { std::cerr << "IMG_LoadTexture Error: " << filetext::printable(text) << "\n"; }

// A short file counts as a failure, so callers never look at bytes that were not read.
bool read_bytes(SDL_RWops* rw, Sint64 at, Uint8* out, size_t count) {
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, out, 1, count) == count;
}

// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow an
// int.
Uint32 be32(const Uint8* p) { return Uint32(p[0]) << 24 | Uint32(p[1]) << 16 | Uint32(p[2]) << 8 | p[3]; }
Uint32 le32(const Uint8* p) { return Uint32(p[3]) << 24 | Uint32(p[2]) << 16 | Uint32(p[1]) << 8 | p[0]; }
int be16(const Uint8* p) { return p[0] << 8 | p[1]; }
int le16(const Uint8* p) { return p[1] << 8 | p[0]; }

// A header side as an int; sides past INT_MAX count as INT_MAX, so they are refused.
int side(Uint32 v) { return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v); }

// The signature fills bytes 0 to 7 and the first chunk's length 8 to 11, so its type is at 12, the
// width at 16 and the height at 20.
Format png_size(SDL_RWops* rw, int* w, int* h) {
    static const Uint8 SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Uint8 b[24];
    if (!read_bytes(rw, 0, b, sizeof b) || SDL_memcmp(b, SIGNATURE, 8) != 0 || SDL_memcmp(b + 12, "IHDR", 4) != 0)
        return UNKNOWN;
    *w = side(be32(b + 16));
    *h = side(be32(b + 20));
    return PNG;
}

Format bmp_size(SDL_RWops* rw, int* w, int* h) {
    Uint8 b[26];
    // These 18 bytes reach the end of the header's own size field at 14, which decides how the
    // sides are stored.
    if (!read_bytes(rw, 0, b, 18) || b[0] != 'B' || b[1] != 'M') return UNKNOWN;
    if (le32(b + 14) == 12) {  // the old OS/2 header: 16-bit sides
        if (!read_bytes(rw, 18, b + 18, 4)) return UNKNOWN;
        *w = le16(b + 18);
        *h = le16(b + 20);
        return BMP;
    }
    if (!read_bytes(rw, 18, b + 18, 8)) return UNKNOWN;
    // A height of -480 gives 480. INT32_MIN has no positive counterpart, so it becomes the largest
    // int instead of going through abs.
    Sint32 sw = static_cast<Sint32>(le32(b + 18)), sh = static_cast<Sint32>(le32(b + 22));
    // A negative height stores the rows top down; the picture is as tall.
    *w = sw;
    *h = sh == INT32_MIN ? 0x7fffffff : std::abs(sh);
    return BMP;
}

// The size is in the first start-of-frame segment; the segments before it
// (metadata, tables) are stepped over by their lengths.
Format jpeg_size(SDL_RWops* rw, int* w, int* h) {
    Uint8 b[9];
    if (!read_bytes(rw, 0, b, 2) || b[0] != 0xff || b[1] != 0xd8) return UNKNOWN;
    Sint64 at = 2;
    // The bound ends the walk through a file made of endless tiny segments or fill bytes; each
    // fill byte uses up a round too.
    for (int segments = 0; segments < 1000; segments++) {
        if (!read_bytes(rw, at, b, 2) || b[0] != 0xff) return UNKNOWN;
        Uint8 marker = b[1];
        // Moves one byte, not two, because this 0xff may itself begin the marker: ff ff c0 is read
        // again as ff c0.
        if (marker == 0xff) {  // fill byte
            at++;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length follows
            at += 2;
            continue;
        }
        if (!read_bytes(rw, at + 2, b + 2, 2)) return UNKNOWN;
        int length = be16(b + 2);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) return UNKNOWN;
        // c4, c8 and cc lie within the range of frame markers but do not start a frame.
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Seven bytes cover the length, one byte of precision, then the height and the width,
            // in that order.
            if (length < 7 || !read_bytes(rw, at + 4, b + 4, 5)) return UNKNOWN;
            *h = be16(b + 5);
            *w = be16(b + 7);
            return JPEG;
        }
        if (marker == 0xd9 || marker == 0xda) return UNKNOWN;  // image data before any frame
        // The two marker bytes are not part of the length: a segment at 2 with length 16 puts the
        // next marker at 20.
        at += 2 + length;
    }
    return UNKNOWN;
}

// Each format by its own decoder alone, so that the file is decoded as the
// format whose header was read.
SDL_Surface* decode(SDL_RWops* rw, Format f) {
    switch (f) {
        case PNG: return IMG_LoadPNG_RW(rw);
        case JPEG: return IMG_LoadJPG_RW(rw);
        case BMP: return IMG_LoadBMP_RW(rw);
        default: return nullptr;
    }
}

// Opened without blocking (a FIFO would hang start-up) and checked to be a
// plain file before anything is read.
SDL_RWops* open_image(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        load_error("Couldn't open " + path);
        return nullptr;
    }
    struct stat st;
    // Asks the open descriptor, not the path, so the file checked is the one read even if the path
    // changes meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        load_error(path + ": not a regular file");
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        load_error("Couldn't open " + path);
        return nullptr;
    }
    // SDL_TRUE hands `f` over, and closing `rw` then closes the file and its descriptor. Until
    // each hand-over succeeds, the error path closes what it still holds.
    SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
    if (!rw) {
        std::fclose(f);
        load_error(SDL_GetError());
    }
    return rw;
}

SDL_Texture* loadtex(SDL_Renderer* ren, const std::string& path) {
    SDL_RWops* rw = open_image(path);
    if (!rw) return nullptr;
    int w = 0, h = 0;
    Format f = image_size(rw, &w, &h);
    SDL_RendererInfo info;
    // The tighter of MAX_SIDE and the renderer's limit applies to each side; if the renderer
    // cannot be asked, MAX_SIDE stands alone.
    int max_w = MAX_SIDE, max_h = MAX_SIDE;
    if (SDL_GetRendererInfo(ren, &info) == 0) {
        // 0 means the renderer sets no limit of its own.
        if (info.max_texture_width > 0 && info.max_texture_width < max_w) max_w = info.max_texture_width;
        if (info.max_texture_height > 0 && info.max_texture_height < max_h) max_h = info.max_texture_height;
    }
    SDL_Texture* tex = nullptr;
    if (f == UNKNOWN) {
        load_error("Unsupported image format (PNG, JPEG and BMP are read): " + path);
    } else if (w > max_w || h > max_h) {
        load_error(path + " is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                   std::to_string(max_w) + " x " + std::to_string(max_h));
    } else if (SDL_Surface* s = decode(rw, f)) {
        tex = SDL_CreateTextureFromSurface(ren, s);
        // The texture has its own copy of the pixels, so the surface goes whether or not the
        // texture was made.
        SDL_FreeSurface(s);
        if (!tex) load_error(SDL_GetError());
    } else {
        load_error(SDL_GetError());
    }
    SDL_RWclose(rw);
    return tex;
}

}  // namespace

Format image_size(SDL_RWops* rw, int* w, int* h) {
    Format f = png_size(rw, w, h);
    if (f == UNKNOWN) f = jpeg_size(rw, w, h);
    if (f == UNKNOWN) f = bmp_size(rw, w, h);
    // The probes leave the position wherever they stopped, and the decoders read from the current
    // one, so it has to go back to the start.
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    return f;
}

// Stops at the first picture that fails and returns 1; those loaded before it stay in the list
// until `unload_all`.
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

// The first match wins when a name is loaded twice. The pointer leads into the vector, so it holds
// only until an entry is added or removed.
Texture* get(std::string name) {
    for (Texture& t : textures)
        if (t.name == name) return &t;
    std::cerr << "get_texture error: texture not found: " << name << "\n";
    return nullptr;
}

// Returns 1 when either side is too small and 0 when both suffice; an exact fit passes, while 64 x
// 32 fails a need of 64 x 33.
int covers(const Texture& t, int w, int h) {
    if (t.w >= w && t.h >= h) return 0;
    std::cerr << "error: image too small: " << filetext::printable(t.path) << " is " << t.w << " x " << t.h
              << ", needs at least " << w << " x " << h << "\n";
    return 1;
}

}  // namespace texture
