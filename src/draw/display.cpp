#include "draw/display_internal.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iomanip>

#include "base/cards.h"
#include "base/directions.h"
#include "shell/drawlist.h"
#include "draw/layout.h"
#include "draw/text.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "base/kinds.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "rules/world.h"

namespace display {

SDL_Texture* sprites = nullptr;
SDL_Texture* crownsprite = nullptr;
SDL_Rect camera = {0, 0, 10, 10};
int animstate = 0;
int log_lift = 0;
int animtt = 0;
int showmenu = 1;

namespace {

using layout::CELL;
using layout::cell_square;

// The fog byte of a cell; anything off the fog map counts as never seen, so a
// fog map out of step with the tile map can never be read past its end.
int fog_at(int c, int r) {
    if (r < 0 || r >= static_cast<int>(fogofwar.size())) return FOG_UNEXPLORED;
    const std::string& row = fogofwar[r];
    if (c < 0 || c >= static_cast<int>(row.size())) return FOG_UNEXPLORED;
    return row[c];
}

// Copies a sprite; an animated one in the current phase (frame 1 one cell right).
void draw_sprite(const sprite& s, SDL_Rect dst) {
    SDL_Rect src = s.rect;
    if (s.animated) src.x += CELL * animstate;
    drawlist::copy(sprites, &src, &dst);
}

// Shadow first, then the sprite lifted so it seems to stand on it.
void draw_standing(const sprite& s, SDL_Rect dst, int lift) {
    draw_shadow(dst);
    dst.y -= lift;
    draw_sprite(s, dst);
}

// Furniture drawn on a tile, or null for a plain tile.
const sprite* furniture_of(char tile) {
    switch (tile) {
        case TILE_LADDER: return &SHEET[SPRITE_stairs];
        case TILE_CHEST: return &SHEET[SPRITE_chest];
        case TILE_CHEST_OPEN: return &SHEET[SPRITE_chest_open];
        case TILE_BRAZIER_UNLIT: return &SHEET[SPRITE_brazier_unlit];
        case TILE_BRAZIER_LIT: return &SHEET[SPRITE_brazier];
        default: return nullptr;
    }
}

void set_fill(char tile) {
    switch (tile) {
        case TILE_WALL: drawlist::colour(100, 100, 100, 255); break;
        case TILE_FLOOR:
        case TILE_LADDER:
        case TILE_CHEST:
        case TILE_CHEST_OPEN:
        case TILE_BRAZIER_UNLIT:
        case TILE_BRAZIER_LIT: drawlist::colour(0, 200, 0, 255); break;
        case TILE_CORRIDOR: drawlist::colour(0, 160, 0, 255); break;
        case TILE_DOOR: drawlist::colour(160, 100, 100, 255); break;
        // Unknown tiles stand out so a bad map is seen at once.
        default: drawlist::colour(255, 0, 255, 255); break;
    }
}

// An unknown kind shows as a flame, plainly wrong on the map.
const sprite& monster_sprite(int type) {
    const monster_kind* k = monster_kind_of(type);
    const sprite* s = k ? find_sprite(k->sprite) : nullptr;
    return s ? *s : SHEET[SPRITE_flame];
}

}  // namespace

void advance_anim() {
    animtt++;
    if (animtt % PHASE_PASSES == 0) {
        animtt = 0;
        animstate = animstate == 0 ? 1 : 0;
    }
}

int passes_to_flip() { return PHASE_PASSES - animtt % PHASE_PASSES; }

void flip() {
    drawlist::end_frame();
    game::waitscreen();
    advance_anim();
}

void centercam() {
    camera.x = static_cast<int>(playermob.x - std::floor((camera.w - 0.5) / 2.0));
    camera.y = static_cast<int>(playermob.y - std::floor((camera.h - 0.5) / 2.0));
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

void draw_shadow(SDL_Rect r) {
    const SDL_Rect parts[5] = {
        {r.x + 3, r.y + 4, 6, 8},
        {r.x + 1, r.y + 5, 2, 6},
        {r.x + 9, r.y + 5, 2, 6},
        {r.x, r.y + 6, 1, 4},
        {r.x + 11, r.y + 6, 1, 4},
    };
    drawlist::colour(0, 0, 0, 150);
    for (const SDL_Rect& p : parts) drawlist::fill(p);
}

namespace {

// Sprites stand this many pixels above their cell, over their shadow.
constexpr int moboffset = 3;

// The map's cells under the camera: what the fog lets be seen, remembered
// cells dimmed.
void draw_cells() {
    const int rows = static_cast<int>(gmap.size());
    const int cols = rows > 0 ? static_cast<int>(gmap[0].size()) : 0;
    for (int i = 0; i < camera.h; i++) {
        int r = camera.y + i;
        if (r < 0 || r >= rows) continue;
        for (int j = 0; j < camera.w; j++) {
            int c = camera.x + j;
            // A ragged row is guarded too, though every floor is rectangular.
            if (c < 0 || c >= cols || c >= static_cast<int>(gmap[r].size())) continue;
            int fog = fog_at(c, r);
            char tile = gmap[r][c];
            if (fog > FOG_REMEMBERED || tile == TILE_VOID) continue;
            SDL_Rect dst = {j * CELL, i * CELL, CELL, CELL};
            set_fill(tile);
            drawlist::fill(dst);
            if (const sprite* f = furniture_of(tile)) draw_standing(*f, dst, moboffset);
            if (fog == FOG_REMEMBERED) {
                drawlist::colour(0, 0, 0, 150);
                drawlist::fill(dst);
            }
        }
    }
}

// The player wherever it stands, the monsters in sight, the flames.
void draw_figures() {
    draw_standing(SHEET[SPRITE_man], cell_square(playermob.x, playermob.y), moboffset);
    for (const mob& m : gmobs) {
        if (m.x < camera.x || m.x >= camera.x + camera.w) continue;
        if (m.y < camera.y || m.y >= camera.y + camera.h) continue;
        if (fog_at(m.x, m.y) != FOG_VISIBLE) continue;
        draw_standing(monster_sprite(m.type), cell_square(m.x, m.y), moboffset);
    }
    for (const mob& e : effects) {
        SDL_Rect dst = cell_square(e.x, e.y);
        if (e.type == EFFECT_FLAME) {
            draw_sprite(SHEET[SPRITE_flame], dst);
        } else {
            drawlist::colour(255, 0, 0, 100);
            drawlist::fill(dst);
        }
    }
}

// The cells a spade would jump over, while the chooser is open.
void draw_aim() {
    int dx = 0, dy = 0;
    if (castmenu::dir >= 0 && castmenu::dir < DIR_COUNT) {
        dx = DIR_STEP[castmenu::dir][0];
        dy = DIR_STEP[castmenu::dir][1];
    }
    drawlist::colour(80, 80, 255, 150);
    for (int k = 0; k < SPADE_JUMP; k++) {
        SDL_Rect dst = cell_square(playermob.x + dx * k, playermob.y + dy * k);
        drawlist::fill(dst);
    }
}

}  // namespace

void draw_gamescene() {
    draw_cells();
    draw_figures();
    if (scene::current() == scene::CASTMENU) draw_aim();
    constexpr text::colour healed = {0, 240, 0};
    constexpr text::colour hurt = {200, 0, 0};
    for (const gtext& t : gtexts) {
        int px = (t.x - camera.x) * CELL + 1;
        int py = (t.y - camera.y) * CELL - 2;
        text::shadowed(px, py, t.text, text::BLACK, t.kind == 1 ? healed : hurt);
    }
}

const sprite* find_sprite(const char* name) {
    for (const sprite& s : SHEET)
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

const SDL_Rect* sheet_sprite(const char* name) {
    const sprite* s = find_sprite(name);
    return s ? &s->rect : nullptr;
}

const SDL_Rect* card_face(int card) {
    return card >= 0 && card < CARD_COUNT ? sheet_sprite(CARDS[card].face) : nullptr;
}

void drawcard(int card, int x, int y) {
    SDL_Rect back = {x, y, cardback.w, cardback.h};
    drawlist::copy(sprites, &cardback, &back);
    const SDL_Rect* face = card_face(card);
    if (!face) return;  // the draw pile shows backs only
    SDL_Rect dst = {x + 1, y + 1, face->w, face->h};
    drawlist::copy(sprites, face, &dst);
}

void menu_text(int row, const std::string& s, text::colour ink) {
    // Right-aligned: the last glyph ends one pixel before the screen edge.
    const SDL_Rect box = layout::figure_box(row, text::width(s));
    text::shadowed(box.x, box.y, s, text::BLACK, ink);
}

void draw_spellmenu() {
    if (!showmenu) return;
    constexpr text::colour green = {0, 200, 0};
    constexpr text::colour yellow = {230, 230, 0};
    constexpr text::colour red = {200, 80, 80};
    constexpr text::colour white = {230, 230, 230};
    constexpr text::colour grey = {70, 70, 70};
    constexpr text::colour blue = {0, 50, 160};
    constexpr text::colour pure_red = {255, 0, 0};

    const SDL_Rect panel = layout::panel();
    drawlist::copy(sprites, &parchment, &panel);

    for (size_t i = 0; i < cards::hand.size(); i++) {
        const SDL_Rect box = layout::hand_card(static_cast<int>(i));
        drawcard(cards::hand[i], box.x, box.y);
    }

    int remaining = cards::deck_remaining();
    int backs = remaining < layout::PILE_BACKS ? remaining : layout::PILE_BACKS;
    for (int j = 0; j < backs; j++) {
        const SDL_Rect back = layout::pile_card(j);
        drawcard(CARD_BACK, back.x, back.y);
        if (j == backs - 1) {
            ss(1) << remaining;
            const SDL_Point at = layout::pile_count(j);
            text::shadowed(at.x, at.y, ss(0).str(), grey, blue);
        }
    }

    if (scene::current() == scene::SPELLMENU) {
        const SDL_Point at = layout::hand_pointer(cards::cursor_pos());
        text::shadowed(at.x, at.y, std::string(1, static_cast<char>(24)), grey, pure_red);
    }

    const text::colour inks[FIGURE_ROWS] = {green, yellow, yellow, yellow, yellow, red};
    for (int row = 0; row < FIGURE_ROWS; row++) menu_text(row, figure_text(row), inks[row]);

    // Newest line lowest, older ones stacking upwards.
    int lines = static_cast<int>(combat_log.size());
    for (int k = 0; k < COMBAT_LOG_LENGTH && k < lines; k++) {
        const logentry& e = combat_log[lines - 1 - k];
        text::shadowed(1, game::height - 10 - log_lift - game::GLYPH * k, e.second, text::BLACK,
                       e.first == 0 ? yellow : white);
    }
}

std::string figure_text(int row) {
    switch (row) {
        case 0:
            // The fill is put back so the shared stream pads nothing for later users.
            ss(1) << std::setfill('0') << std::setw(2) << playermob.hp << "/" << std::setw(2) << playermob.maxhp
                  << std::setfill(' ');
            break;
        case 1: ss(1) << playermob.atk << " atk"; break;
        case 2: ss(1) << playermob.def << " def"; break;
        case 3: ss(1) << playermob.level << " lvl"; break;
        case 4: ss(1) << playermob.xp << " xp"; break;
        case 5: ss(1) << movecount << "m"; break;
        default: return "";
    }
    return ss(0).str();
}

SDL_Rect figure_box(int row) { return layout::figure_box(row, text::width(figure_text(row))); }

void draw_titlemenu() {
    static const std::string s1 = "Crypt of the Ash Tyrant";
    static const std::string s2 = "VS.";
    text::centred(40, s1);
    SDL_Rect dst = {(game::width - 64) / 2, 60, 64, 64};
    drawlist::copy(crownsprite, &crown, &dst);
    text::centred(140, s2);
    // The cursor slot is always there, so the line does not jump as it blinks.
    text::centred(170, upper(playermob.name + (animstate == 1 ? "_" : " ")));
}

void draw_winscene() {
    static const std::string s2 = "You have defeated the";
    static const std::string s3 = "ASH TYRANT!";
    static const std::string s4 = "Well done, heroic adventurer!";
    text::centred(40, "Congratulations " + upper(playermob.name) + "!");
    text::centred(80, s2);
    text::centred(100, s3);
    text::centred(140, s4);
}

SDL_Point sheet_size() {
    SDL_Point size = {0, 0};
    for (const sprite& s : SHEET) {
        const SDL_Rect& r = s.rect;
        int right = r.x + r.w + (s.animated ? CELL : 0);  // the second frame sits one cell right
        if (right > size.x) size.x = right;
        if (r.y + r.h > size.y) size.y = r.y + r.h;
    }
    return size;
}

void fresh() {
    animstate = 0;
    animtt = 0;
    showmenu = 1;
    log_lift = 0;
}

}  // namespace display
