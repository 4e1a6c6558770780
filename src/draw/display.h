// All drawing: sprite rectangles, camera, animation clock, the game scene,
// the status panel, the title and victory screens.
#pragma once
#include <SDL.h>
#include <string>
#include "draw/sheetrows.h"

namespace display {

extern SDL_Texture* sprites;      // the "images" sheet (borrowed)
extern SDL_Texture* crownsprite;  // the "crown" picture (borrowed)
extern SDL_Rect camera;           // x, y: top-left map cell; w, h: cells shown
extern int animstate;             // animation phase, 0 or 1

constexpr int COMBAT_LOG_LENGTH = 6;

// Every rectangle cut from the sheet, one row a sprite, as the sheet's source
// (assets/sprites.txt) draws it: SPRITES_ROWS(ROW), made at build time.
struct sprite {
    const char* name;
    SDL_Rect rect;
    int animated;
};

#define DISPLAY_SPRITE_ID(name, x, y, w, h, animated) SPRITE_##name,
enum sprite_id { SPRITES_ROWS(DISPLAY_SPRITE_ID) SHEET_SIZE };
#undef DISPLAY_SPRITE_ID

#define DISPLAY_SPRITE_ROW(name, x, y, w, h, animated) {#name, {x, y, w, h}, animated},
inline constexpr sprite SHEET[SHEET_SIZE] = {SPRITES_ROWS(DISPLAY_SPRITE_ROW)};
#undef DISPLAY_SPRITE_ROW

// Each sprite's rectangle under its own name: display::man, display::chest.
#define DISPLAY_SPRITE_RECT(name, x, y, w, h, animated) \
    inline constexpr const SDL_Rect& name = SHEET[SPRITE_##name].rect;
SPRITES_ROWS(DISPLAY_SPRITE_RECT)
#undef DISPLAY_SPRITE_RECT

// The crown emblem, in its own picture (assets/crown.txt).
#define DISPLAY_CROWN(name, x, y, w, h, animated) inline constexpr SDL_Rect name = {x, y, w, h};
CROWN_ROWS(DISPLAY_CROWN)
#undef DISPLAY_CROWN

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
// in sight, flames, the spade's aim while the chooser is open, the numbers.
void draw_gamescene();
// The status panel: hand, draw pile, cursor in the spell menu, the player's
// figures and the last lines of the log.
void draw_spellmenu();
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

void fresh();  // the animation clock and panel as in a fresh program (the camera: runs/runrows.h)

}  // namespace display
