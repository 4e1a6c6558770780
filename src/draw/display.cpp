#include "draw/display_internal.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <vector>

#include "rules/cards.h"
#include "rules/directions.h"
#include "draw/drawlist.h"
#include "shell/game.h"
#include "rules/gamestate.h"
#include "rules/kinds.h"
#include "scenes/castmenu.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "rules/world.h"

namespace display {

SDL_Texture* sprites = nullptr;
SDL_Texture* crownsprite = nullptr;
SDL_Rect camera = {0, 0, 10, 10};
int animstate = 0;
int animtt = 0;
int showmenu = 1;

const SDL_Rect parchment = {0, 0, 100, 28};
const SDL_Rect cardback = {0, 29, 16, 18};
const SDL_Rect spade = {17, 30, 14, 16};
const SDL_Rect heart = {31, 30, 14, 16};
const SDL_Rect club = {47, 30, 15, 16};
const SDL_Rect diamond = {62, 30, 14, 16};
const SDL_Rect flame = {0, 48, 12, 12};
const SDL_Rect stairs = {24, 48, 12, 12};
const SDL_Rect chest = {48, 48, 12, 12};
const SDL_Rect chest_open = {72, 48, 12, 12};
const SDL_Rect brazier_unlit = {0, 61, 12, 12};
const SDL_Rect brazier = {24, 61, 12, 12};
const SDL_Rect man = {0, 76, 12, 12};
const SDL_Rect scorpion = {24, 76, 12, 12};
const SDL_Rect cake = {48, 76, 12, 12};
const SDL_Rect ghost = {72, 76, 12, 12};
const SDL_Rect fdisk = {0, 91, 12, 12};
const SDL_Rect gking = {24, 91, 12, 12};
const SDL_Rect crown = {0, 0, 32, 32};

const sprite SHEET[] = {
    {"parchment", parchment}, {"cardback", cardback}, {"spade", spade},
    {"heart", heart},         {"club", club},         {"diamond", diamond},
    {"flame", flame},         {"stairs", stairs},     {"chest", chest},
    {"chest_open", chest_open}, {"brazier_unlit", brazier_unlit}, {"brazier", brazier},
    {"man", man},             {"scorpion", scorpion}, {"cake", cake},
    {"ghost", ghost},         {"fdisk", fdisk},       {"gking", gking},
};
const int SHEET_SIZE = static_cast<int>(sizeof SHEET / sizeof SHEET[0]);

namespace {

constexpr int CELL = 12;

// Screen square of a map cell under the current camera.
SDL_Rect cell_square(int c, int r) {
    return {(c - camera.x) * CELL, (r - camera.y) * CELL, CELL, CELL};
}

// The fog byte of a cell; anything off the fog map counts as never seen, so a
// fog map out of step with the tile map can never be read past its end.
int fog_at(int c, int r) {
    if (r < 0 || r >= static_cast<int>(fogofwar.size())) return FOG_UNEXPLORED;
    const std::string& row = fogofwar[r];
    if (c < 0 || c >= static_cast<int>(row.size())) return FOG_UNEXPLORED;
    return row[c];
}

// Copies a map sprite in the current animation phase (frame 1 sits 12 px right).
void draw_sprite(SDL_Rect src, SDL_Rect dst) {
    src.x += CELL * animstate;
    drawlist::copy(sprites, &src, &dst);
}

// Shadow first, then the sprite lifted so it seems to stand on it.
void draw_standing(const SDL_Rect& src, SDL_Rect dst, int lift) {
    draw_shadow(dst);
    dst.y -= lift;
    draw_sprite(src, dst);
}

// Furniture drawn on a tile, or null for a plain tile.
const SDL_Rect* furniture_of(char tile) {
    switch (tile) {
        case TILE_LADDER: return &stairs;
        case TILE_CHEST: return &chest;
        case TILE_CHEST_OPEN: return &chest_open;
        case TILE_BRAZIER_UNLIT: return &brazier_unlit;
        case TILE_BRAZIER_LIT: return &brazier;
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
const SDL_Rect& monster_sprite(int type) {
    const monster_kind* k = monster_kind_of(type);
    const SDL_Rect* r = k ? sheet_sprite(k->sprite) : nullptr;
    return r ? *r : flame;
}

const int BLACK[3] = {0, 0, 0};

// A small label with a one-pixel shadow down and to the right.
void shadowed(int x, int y, const std::string& text, const int* shade, const int* colour) {
    game::qbcolor(shade[0], shade[1], shade[2]);
    game::qbprint(x + 1, y + 1, text);
    game::qbcolor(colour[0], colour[1], colour[2]);
    game::qbprint(x, y, text);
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

namespace {

// Outlined texts as textures, least recently used dropped first. More than
// any screen shows at once, so a frame never loses a texture it drew with.
constexpr int OUTLINE = 2;
constexpr size_t TEXT_CACHE_SIZE = 8;
struct CachedText {
    std::string text;
    SDL_Texture* tex;
    unsigned long used;
};
std::vector<CachedText> cached;
bool text_cache_on = false;
unsigned long text_uses = 0;

void outline_letters(int x, int y, const std::string& text) {
    game::qbcolor(100, 0, 0);
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) game::qbprint(x + dx, y + dy, text);
    game::qbcolor(255, 255, 255);
    game::qbprint(x, y, text);
}

SDL_Texture* cached_text(const std::string& text) {
    if (!text_cache_on || text.empty() || !game::qbfont || !game::ren) return nullptr;
    ++text_uses;
    for (CachedText& c : cached)
        if (c.text == text) {
            c.used = text_uses;
            return c.tex;
        }
    // The font's alpha is only 0 or 255, so letters drawn into a clear texture
    // and that texture drawn on the screen give the very pixels of drawing
    // the letters on the screen.
    SDL_Texture* t = SDL_CreateTexture(game::ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       8 * static_cast<int>(text.size()) + 2 * OUTLINE, 8 + 2 * OUTLINE);
    if (!t) return nullptr;  // letter by letter then
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(game::ren, &r, &g, &b, &a);
    SDL_SetRenderTarget(game::ren, t);
    drawlist::colour(0, 0, 0, 0);
    drawlist::clear();
    outline_letters(OUTLINE, OUTLINE, text);
    SDL_SetRenderTarget(game::ren, nullptr);
    drawlist::colour(r, g, b, a);
    if (cached.size() >= TEXT_CACHE_SIZE) {
        auto oldest = cached.begin();
        for (auto i = cached.begin(); i != cached.end(); ++i)
            if (i->used < oldest->used) oldest = i;
        SDL_DestroyTexture(oldest->tex);
        cached.erase(oldest);
    }
    cached.push_back({text, t, text_uses});
    // A new texture may sit where a destroyed one was: never trust the last frame.
    drawlist::redraw();
    return t;
}

}  // namespace

void textout(int x, int y, const std::string& text) {
    if (SDL_Texture* t = cached_text(text)) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_Rect dst = {x - OUTLINE, y - OUTLINE, w, h};
        drawlist::copy(t, nullptr, &dst);
        game::qbcolor(255, 255, 255);
        return;
    }
    outline_letters(x, y, text);
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

void centred(int y, const std::string& text) {
    int len = static_cast<int>(text.size());
    textout((game::width - 8 * len) / 2, y, text);
}

void use_text_cache(int on) { text_cache_on = on != 0; }

void drop_text_cache() {
    for (CachedText& c : cached) SDL_DestroyTexture(c.tex);
    cached.clear();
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

void draw_gamescene() {
    const int moboffset = 3;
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
            if (const SDL_Rect* f = furniture_of(tile)) draw_standing(*f, dst, moboffset);
            if (fog == FOG_REMEMBERED) {
                drawlist::colour(0, 0, 0, 150);
                drawlist::fill(dst);
            }
        }
    }

    draw_standing(man, cell_square(playermob.x, playermob.y), moboffset);

    for (const mob& m : gmobs) {
        if (m.x < camera.x || m.x >= camera.x + camera.w) continue;
        if (m.y < camera.y || m.y >= camera.y + camera.h) continue;
        if (fog_at(m.x, m.y) != FOG_VISIBLE) continue;
        draw_standing(monster_sprite(m.type), cell_square(m.x, m.y), moboffset);
    }

    for (const mob& e : effects) {
        SDL_Rect dst = cell_square(e.x, e.y);
        if (e.type == EFFECT_FLAME) {
            draw_sprite(flame, dst);
        } else {
            drawlist::colour(255, 0, 0, 100);
            drawlist::fill(dst);
        }
    }

    if (scene::current() == scene::CASTMENU) {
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

    static const int healed[3] = {0, 240, 0};
    static const int hurt[3] = {200, 0, 0};
    for (const gtext& t : gtexts) {
        int px = (t.x - camera.x) * CELL + 1;
        int py = (t.y - camera.y) * CELL - 2;
        shadowed(px, py, t.text, BLACK, t.kind == 1 ? healed : hurt);
    }
}

const SDL_Rect* sheet_sprite(const char* name) {
    for (const sprite& s : SHEET)
        if (std::strcmp(s.name, name) == 0) return &s.rect;
    return nullptr;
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

void menu_text(int row, std::string text, const int* colour) {
    // Right-aligned: the last glyph ends one pixel before the screen edge.
    int x = game::width - 8 * static_cast<int>(text.size()) - 1;
    int y = 8 * row + 1;
    shadowed(x, y, text, BLACK, colour);
}

void draw_spellmenu() {
    if (!showmenu) return;
    static const int green[3] = {0, 200, 0};
    static const int yellow[3] = {230, 230, 0};
    static const int red[3] = {200, 80, 80};
    static const int white[3] = {230, 230, 230};
    static const int grey[3] = {70, 70, 70};
    static const int blue[3] = {0, 50, 160};
    static const int pure_red[3] = {255, 0, 0};

    const int px = 1, py = 1;
    SDL_Rect panel = {px, py, parchment.w, parchment.h};
    drawlist::copy(sprites, &parchment, &panel);

    for (size_t i = 0; i < cards::hand.size(); i++)
        drawcard(cards::hand[i], px + 22 + 17 * static_cast<int>(i), py + 6);

    int remaining = cards::deck_remaining();
    int backs = remaining < 3 ? remaining : 3;
    for (int j = 0; j < backs; j++) {
        drawcard(CARD_BACK, px + 73 + 2 * j, py + 6 - 2 * j);
        if (j == backs - 1) {
            ss(1) << remaining;
            shadowed(px + 77 + 2 * j, py + 11 - 2 * j, ss(0).str(), grey, blue);
        }
    }

    if (scene::current() == scene::SPELLMENU) {
        int cx = px + 27 + 17 * cards::cursor_pos();
        shadowed(cx, py + 26, std::string(1, static_cast<char>(24)), grey, pure_red);
    }

    // The fill is put back so the shared stream pads nothing for later users.
    ss(1) << std::setfill('0') << std::setw(2) << playermob.hp << "/" << std::setw(2)
          << playermob.maxhp << std::setfill(' ');
    menu_text(0, ss(0).str(), green);
    ss(1) << playermob.atk << " atk";
    menu_text(1, ss(0).str(), yellow);
    ss(1) << playermob.def << " def";
    menu_text(2, ss(0).str(), yellow);
    ss(1) << playermob.level << " lvl";
    menu_text(3, ss(0).str(), yellow);
    ss(1) << playermob.xp << " xp";
    menu_text(4, ss(0).str(), yellow);
    ss(1) << movecount << "m";
    menu_text(5, ss(0).str(), red);

    // Newest line lowest, older ones stacking upwards.
    int lines = static_cast<int>(combat_log.size());
    for (int k = 0; k < COMBAT_LOG_LENGTH && k < lines; k++) {
        const logentry& e = combat_log[lines - 1 - k];
        shadowed(1, game::height - 10 - 8 * k, e.second, BLACK, e.first == 0 ? yellow : white);
    }
}

void draw_titlemenu() {
    static const std::string s1 = "Crypt of the Ash Tyrant";
    static const std::string s2 = "VS.";
    centred(40, s1);
    SDL_Rect dst = {(game::width - 64) / 2, 60, 64, 64};
    drawlist::copy(crownsprite, &crown, &dst);
    centred(140, s2);
    // The cursor slot is always there, so the line does not jump as it blinks.
    centred(170, upper(playermob.name + (animstate == 1 ? "_" : " ")));
}

void draw_winscene() {
    static const std::string s2 = "You have defeated the";
    static const std::string s3 = "ASH TYRANT!";
    static const std::string s4 = "Well done, heroic adventurer!";
    centred(40, "Congratulations " + upper(playermob.name) + "!");
    centred(80, s2);
    centred(100, s3);
    centred(140, s4);
}

SDL_Point sheet_size() {
    static const SDL_Rect* const still[] = {&parchment, &cardback, &spade, &heart, &club, &diamond};
    static const SDL_Rect* const animated[] = {&flame, &stairs,   &chest, &chest_open, &brazier_unlit, &brazier,
                                               &man,   &scorpion, &cake,  &ghost,      &fdisk,         &gking};
    SDL_Point size = {0, 0};
    auto hold = [&size](const SDL_Rect& r, int extra_w) {
        if (r.x + r.w + extra_w > size.x) size.x = r.x + r.w + extra_w;
        if (r.y + r.h > size.y) size.y = r.y + r.h;
    };
    for (const SDL_Rect* r : still) hold(*r, 0);
    for (const SDL_Rect* r : animated) hold(*r, CELL);  // the second frame sits one cell right
    return size;
}

}  // namespace display
