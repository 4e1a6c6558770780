// All drawing: sprite rectangles, camera, animation clock, the game scene,
// the status panel, the title and victory screens.
#pragma once
#include <SDL.h>
#include <string>

namespace display {

extern SDL_Texture* sprites;      // the "images" sheet (borrowed)
extern SDL_Texture* crownsprite;  // the "crown" picture (borrowed)
extern SDL_Rect camera;           // x, y: top-left map cell; w, h: cells shown
extern int animstate;             // animation phase, 0 or 1

constexpr int COMBAT_LOG_LENGTH = 6;

// Every rectangle cut from the sheet, one row a sprite: its name in the
// sheet's source, x, y, w, h, and 1 for a map sprite, whose second animation
// frame sits one map cell (12 px) to its right.
#define DISPLAY_SHEET(ROW)                   \
    ROW(parchment, 0, 0, 100, 28, 0)         \
    ROW(cardback, 0, 29, 16, 18, 0)          \
    ROW(spade, 17, 30, 14, 16, 0)            \
    ROW(heart, 31, 30, 14, 16, 0)            \
    ROW(club, 47, 30, 15, 16, 0)             \
    ROW(diamond, 62, 30, 14, 16, 0)          \
    ROW(flame, 0, 48, 12, 12, 1)             \
    ROW(stairs, 24, 48, 12, 12, 1)           \
    ROW(chest, 48, 48, 12, 12, 1)            \
    ROW(chest_open, 72, 48, 12, 12, 1)       \
    ROW(brazier_unlit, 0, 61, 12, 12, 1)     \
    ROW(brazier, 24, 61, 12, 12, 1)          \
    ROW(man, 0, 76, 12, 12, 1)               \
    ROW(scorpion, 24, 76, 12, 12, 1)         \
    ROW(cake, 48, 76, 12, 12, 1)             \
    ROW(ghost, 72, 76, 12, 12, 1)            \
    ROW(fdisk, 0, 91, 12, 12, 1)             \
    ROW(gking, 24, 91, 12, 12, 1)

struct sprite {
    const char* name;
    SDL_Rect rect;
    int animated;
};

#define DISPLAY_SPRITE_ID(name, x, y, w, h, animated) SPRITE_##name,
enum sprite_id { DISPLAY_SHEET(DISPLAY_SPRITE_ID) SHEET_SIZE };
#undef DISPLAY_SPRITE_ID

#define DISPLAY_SPRITE_ROW(name, x, y, w, h, animated) {#name, {x, y, w, h}, animated},
inline constexpr sprite SHEET[SHEET_SIZE] = {DISPLAY_SHEET(DISPLAY_SPRITE_ROW)};
#undef DISPLAY_SPRITE_ROW

// Each sprite's rectangle under its own name: display::man, display::chest.
#define DISPLAY_SPRITE_RECT(name, x, y, w, h, animated) \
    inline constexpr const SDL_Rect& name = SHEET[SPRITE_##name].rect;
DISPLAY_SHEET(DISPLAY_SPRITE_RECT)
#undef DISPLAY_SPRITE_RECT

// The crown emblem, in its own picture.
inline constexpr SDL_Rect crown = {0, 0, 32, 32};

// The SHEET row of that name, or null.
const sprite* find_sprite(const char* name);
// The rectangle of the SHEET sprite of that name, or null.
const SDL_Rect* sheet_sprite(const char* name);

// Ends the frame (presented only when its picture changed), waits for the
// next slot, advances the animation clock.
void flip();
void advance_anim();   // flips animstate every PHASE_PASSES frames
constexpr int PHASE_PASSES = 30;  // passes of the loop per animation phase
int passes_to_flip();  // calls of advance_anim until the phase flips, 1..PHASE_PASSES
// Centres the camera on the player; with an even size the player sits left
// of or above the middle.
void centercam();

// The map under the camera: tiles in fog, furniture, the player, the monsters
// in sight, flames, the spade's aim, the numbers. `aim` is the direction the
// chooser points (castmenu::dir) while it is on top, else NO_AIM; one that
// is no direction marks the player's square alone.
constexpr int NO_AIM = -1;
void draw_gamescene(int aim);
// The status panel: hand, draw pile, with `pointer` the pointer under the
// spell menu's card (while the menu is on top), the player's figures and
// the last lines of the log.
void draw_spellmenu(int pointer);
// The panel's figures at the right, one a row: hit points, attack, defence,
// level, experience, moves ("05/20", "1 atk", "37m"), and where each stands.
constexpr int FIGURE_ROWS = 6;
std::string figure_text(int row);
SDL_Rect figure_box(int row);
// Pixels the log stands above its place: the replay viewer's bar lies under it.
extern int log_lift;
// The face of a CARD in the sheet; null for CARD_BACK or any other value.
const SDL_Rect* card_face(int card);
std::string upper(std::string s);  // letters in capitals, as the screens show names
void draw_titlemenu();  // the title, the crown and the name being typed
void draw_winscene();   // the congratulations with the player's name
// The smallest sprite sheet holding every rectangle drawn from it, each map
// sprite's second animation frame included.
SDL_Point sheet_size();

void fresh();  // the animation clock and panel as in a fresh program (the camera: track/runrows.h)

}  // namespace display
