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

extern const SDL_Rect parchment, cardback, spade, heart, club, diamond;
extern const SDL_Rect flame, stairs, chest, chest_open, brazier_unlit, brazier;
extern const SDL_Rect man, scorpion, cake, ghost, fdisk, gking, crown;

// Every rectangle cut from the sheet, under its sprite name in the sheet's
// source; map sprites have their second frame 12 px to the right.
struct sprite {
    const char* name;
    SDL_Rect rect;
};
extern const sprite SHEET[];
extern const int SHEET_SIZE;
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
// The face of a CARD in the sheet; null for CARD_BACK or any other value.
const SDL_Rect* card_face(int card);
std::string upper(std::string s);  // letters in capitals, as the screens show names
void draw_titlemenu();  // the title, the crown and the name being typed
void draw_winscene();   // the congratulations with the player's name
// The smallest sprite sheet holding every rectangle drawn from it, each map
// sprite's second animation frame included.
SDL_Point sheet_size();

}  // namespace display
