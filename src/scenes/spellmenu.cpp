// STUB
#include "scenes/spellmenu.h"
namespace spellmenu {
std::vector<int> deck, playdeck, hand; int cursorpos = 0; const char* const CARD_NAMES[4] = {"SPADE", "HEART", "CLUB", "DIAMOND"};
void clear_deck() {} void reset_cards() {} void give_card(int) {} int deck_full() { return 0; } int deck_remaining() { return 0; }
int cursor_pos() { return cursorpos; } int action(const std::string&) { return 0; } void move_cursor(int) {} int use_card() { return 0; }
void spell_cb(int) {} void remake_hand() {}
}
