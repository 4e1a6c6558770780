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
extern int animtt;                // frames since the phase last changed
extern int showmenu;              // status panel switch, always 1

constexpr int COMBAT_LOG_LENGTH = 6;

extern const SDL_Rect parchment, cardback, spade, heart, club, diamond;
extern const SDL_Rect flame, stairs, chest, chest_open, brazier_unlit, brazier;
extern const SDL_Rect man, scorpion, cake, ghost, fdisk, gking, crown;

// Ends the frame (presented only when its picture changed), waits for the
// next slot, advances the animation clock.
void flip();
void advance_anim();  // flips animstate every 30 frames
int passes_to_flip();  // calls of advance_anim until the phase flips, 1..30
void centercam();     // centres the camera on the player
// White text with a two-pixel dark red outline; leaves the font colour white.
// With the text cache on, each text is drawn into a texture once and reused.
void textout(int x, int y, const std::string& text);
void use_text_cache(int on);  // 1: textout reuses cached textures; 0: letter by letter
void drop_text_cache();       // frees them: before the renderer goes, or after it lost them

void draw_gamescene();
void draw_shadow(SDL_Rect r);
void draw_spellmenu();  // the status panel
void drawcard(int card, int x, int y);
// The face of card 0..3 (spade, heart, club, diamond) in the sheet, or null.
const SDL_Rect* card_face(int card);
void menu_text(int row, std::string text, const int* colour);
void draw_titlemenu();
void draw_winscene();

}  // namespace display
