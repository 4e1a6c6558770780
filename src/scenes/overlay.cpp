#include "scenes/overlay.h"

#include <algorithm>

#include "draw/display.h"
#include "shell/drawlist.h"
#include "draw/text.h"
#include "shell/game.h"

namespace overlay {

namespace {

// The sprite's rolled ends and its border rows keep their size; they are
// uniform along the panel's sides, so they stretch cleanly. The speckled body
// between them is tiled: stretched, its specks would smear into stripes.
constexpr int ROLL_W = 7;
constexpr int EDGE_H = 4;

// The part of band i (0 first, 1 middle, 2 last) of a span, as offset and
// length: the first and last keep `edge`, the middle takes the rest.
void band(int i, int start, int length, int edge, int* at, int* len) {
    if (i == 0) {
        *at = start;
        *len = edge;
    } else if (i == 1) {
        *at = start + edge;
        *len = length - 2 * edge;
    } else {
        *at = start + length - edge;
        *len = edge;
    }
}

void tile(SDL_Rect src, SDL_Rect dst) {
    for (int y = 0; y < dst.h; y += src.h)
        for (int x = 0; x < dst.w; x += src.w) {
            int w = std::min(src.w, dst.w - x), h = std::min(src.h, dst.h - y);
            SDL_Rect from = {src.x, src.y, w, h};
            SDL_Rect to = {dst.x + x, dst.y + y, w, h};
            drawlist::copy(display::sprites, &from, &to);
        }
}

}  // namespace

void parchment(SDL_Rect area) {
    const SDL_Rect& p = display::parchment;
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) {
            SDL_Rect src, dst;
            band(col, p.x, p.w, ROLL_W, &src.x, &src.w);
            band(row, p.y, p.h, EDGE_H, &src.y, &src.h);
            band(col, area.x, area.w, ROLL_W, &dst.x, &dst.w);
            band(row, area.y, area.h, EDGE_H, &dst.y, &dst.h);
            if (dst.w <= 0 || dst.h <= 0) continue;
            if (row == 1 && col == 1)
                tile(src, dst);
            else
                drawlist::copy(display::sprites, &src, &dst);
        }
}

void question(const char* text) {
    int w = text::width(text) + 24;
    int h = 28;
    SDL_Rect box = {(game::width - w) / 2, (game::height - h) / 2, w, h};
    parchment(box);
    text::shadowed(box.x + 12, box.y + 10, text, {200, 170, 120}, {90, 30, 10});
}

}  // namespace overlay
