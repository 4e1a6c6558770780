/*
 * Picks one short text about what the pointer or the spell menu's cursor is on, and paints it over
 * the map. draw takes the text from now, hands it to the page and then to show, which wraps it and
 * sizes the band. now tries its sources in a fixed order, so that order is their priority. The
 * sentences are built afresh from the hand, the player and the scene at each call, and "" means
 * there is nothing to say.
 */
#include "draw/labels.h"

#include <algorithm>
#include <vector>

#include "draw/display.h"
#include "draw/layout.h"
#include "shell/drawlist.h"
#include "draw/lookat.h"
#include "draw/text.h"
#include "hints/hints.h"
#include "platform/page.h"
#include "input/mouse.h"
#include "rules/action.h"
#include "base/cards.h"
#include "rules/deck.h"
#include "rules/gamestate.h"
#include "rules/world.h"
#include "scenes/cardpicker_internal.h"
#include "scenes/scenes.h"
#include "shell/game.h"

namespace labels {

namespace {

// The right and bottom edges lie outside: a box at x 10, 5 wide, holds 10 to 14, so boxes that
// touch share no pixel.
bool within(const SDL_Rect& r, int px, int py) { return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h; }

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int figure_row_at(int px, int py) {
    for (int row = 0; row < display::FIGURE_ROWS; row++)
        if (within(display::figure_box(row), px, py)) return row;
    return -1;
}

}  // namespace

std::string card(int c) {
    int power = action::spell_power(playermob.level);
    switch (c) {
        case CARD_SPADE: return "spade: jump " + std::to_string(SPADE_JUMP) + " squares as aimed";
        case CARD_HEART: return "heart: heal " + plural(power, "hit point", "hit points");
        case CARD_CLUB: return "club: fire on the 4 beside you, " + std::to_string(power) + " each";
        case CARD_DIAMOND: return "diamond: fire on the 4 diagonals, " + std::to_string(power) + " each";
        default: return "";
    }
}

std::string panel(int px, int py) {
    // The slot found is below the size passed in, so it can index the hand directly; an empty hand
    // gives -1.
    int slot = layout::hand_slot_at(px, py, static_cast<int>(cards::hand.size()));
    if (slot >= 0) return card(cards::hand[slot]);
    int waiting = cards::deck_remaining();
    if (waiting > 0 && within(layout::pile_box(), px, py))
        return waiting == 1 ? "1 card waits behind the hand" : std::to_string(waiting) + " cards wait behind the hand";
    switch (figure_row_at(px, py)) {
        case 0: return "hit points " + std::to_string(playermob.hp) + " of " + std::to_string(playermob.maxhp);
        case 1: return "attack " + std::to_string(playermob.atk);
        case 2: return "defence " + std::to_string(playermob.def);
        case 3:
        case 4:
            return "level " + std::to_string(playermob.level) + ": " + std::to_string(playermob.xp) + " of " +
                   std::to_string(level_threshold(playermob.level)) + " experience for level " +
                   std::to_string(playermob.level + 1);
        case 5: return plural(movecount, "move", "moves");
        default: break;
    }
    // Comes last because the hand's cards lie on the parchment: tested earlier, it would answer
    // for them with the floor number.
    if (within(layout::panel(), px, py)) return "floor " + std::to_string(dungeon_floor);
    return "";
}

std::string now() {
    if (!mouse::said().empty()) return mouse::said();
    int top = scene::current();
    std::string hint = hints::current();
    // An open card reward silences the hint, so the two cards can still be named while one is due.
    if (!hint.empty() && top != scene::CARDPICKER) return hint;
    int px, py;
    if (mouse::resting_at(&px, &py)) {
        if (top == scene::CARDPICKER) {
            int side = layout::reward_side_at(px, py);
            // Returns even between the cards, so the map under the reward is not named.
            return side < 0 ? "" : card(side == 0 ? cardpicker::card_1 : cardpicker::card_2);
        }
        if (top == scene::GAME || top == scene::SPELLMENU || top == scene::CASTMENU) {
            std::string part = panel(px, py);
            if (!part.empty()) return part;
        }
        int x, y;
        if (mouse::hover(&x, &y)) return lookat::label(x, y);
    }
    // A card picked by a click or a tap is named, as a held pointer names it.
    int cursor = cards::cursor_pos();
    if (top == scene::SPELLMENU && mouse::selected() && cursor < static_cast<int>(cards::hand.size()))
        return card(cards::hand[cursor]);
    return "";
}

std::vector<std::string> lines_of(std::string text_shown) {
    // A glyph's last column is blank: forty of them fill 320 pixels.
    const size_t room = static_cast<size_t>(game::width / game::GLYPH);
    std::vector<std::string> out;
    while (text_shown.size() > room) {
        // The search starts at index `room`, one past the last column, so a word ending exactly at
        // the edge stays whole. With 40 columns, 45 characters and the last usable blank at 37,
        // the rows get 37 and 7 characters.
        size_t cut = text_shown.rfind(' ', room);
        // Without a blank, or with one only at the start, the text is cut hard at the edge; a cut
        // at 0 would give an empty row.
        if (cut == std::string::npos || cut == 0) cut = room;
        out.push_back(text_shown.substr(0, cut));
        text_shown.erase(0, text_shown[cut] == ' ' ? cut + 1 : cut);
    }
    // Runs for short and empty texts too, so there is at least one row and show's row count less
    // one is not negative.
    out.push_back(text_shown);
    return out;
}

void show(const std::string& text_shown) {
    if (text_shown.empty()) return;
    // A long line goes on, a line higher up, over the map.
    std::vector<std::string> rows = lines_of(text_shown);
    SDL_Rect b = lookat::band();
    int extra = game::GLYPH * (static_cast<int>(rows.size()) - 1);
    // Moving up by as much as the height grows keeps the bottom edge in place: a second row lifts
    // the top 8 pixels.
    b.y -= extra;
    b.h += extra;
    b.w = 0;
    for (const std::string& r : rows) b.w = std::max(b.w, text::width(r) + 4);
    drawlist::colour(0, 0, 0, 200);
    drawlist::fill(b);
    for (size_t i = 0; i < rows.size(); i++)
        text::shadowed(b.x + 2, b.y + 1 + game::GLYPH * static_cast<int>(i), rows[i], text::BLACK, {230, 230, 230});
}

void draw() {
    // Fetched once, so the spoken and the drawn text agree. The page gets an empty text too, while
    // show skips it.
    std::string text_shown = now();
    // A screen reader speaks it from the page's live region.
    page::label(text_shown);
    show(text_shown);
}

}  // namespace labels
