// STUB
#include "display.h"
namespace display {
// Defines the display state and drawing functions with empty bodies, so code calling them links
// and runs without drawing.
SDL_Texture* sprites = nullptr; SDL_Texture* crownsprite = nullptr; SDL_Rect camera = {0, 0, 10, 10};
int animstate = 0, animtt = 0, showmenu = 1;
const SDL_Rect parchment{}, cardback{}, spade{}, heart{}, club{}, diamond{};
const SDL_Rect flame{}, stairs{}, chest{}, chest_open{}, brazier_unlit{}, brazier{};
const SDL_Rect man{}, scorpion{}, cake{}, ghost{}, fdisk{}, gking{}, crown{};
// Neither flip nor advance_anim touches animtt or animstate, so both stay 0 unless other code sets
// them.
void flip() {} void advance_anim() {} void centercam() {} void textout(int, int, const std::string&) {}
void draw_gamescene() {} void draw_shadow(SDL_Rect) {} void draw_spellmenu() {} void drawcard(int, int, int) {}
void menu_text(int, std::string, const int*) {} void draw_titlemenu() {} void draw_winscene() {}
}
