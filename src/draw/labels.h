// The band above the log names whatever the pointer rests on: a part of the
// status panel, a card of the hand or of the card reward, a square of the
// map; and it says why a click could do nothing. Nothing is drawn while no
// pointer is over the window.
#pragma once
#include <SDL.h>
#include <string>
#include <vector>

namespace labels {

// "heart: heal 5 hit points": the card's name and what it does now.
std::string card(int card);
// The panel's part under the pixel: "hit points 12 of 20", "attack 3",
// "defence 1", "level 2: 18 of 40 experience for level 3", "47 moves",
// "floor 3", "2 cards wait behind the hand", a card of the hand; "" for
// anything else.
std::string panel(int px, int py);
// What the mouse tells the band each time it reads a frame's input: why the
// last click could do nothing ("" when it could), the pixel of the logical
// screen the pointer rests on (-1, -1 while it does not rest) and whether
// the spell menu's card was chosen by a click.
void pointer(const std::string& said, int rest_x, int rest_y, int chosen);

// What the scene on top lets the band name.
struct scope {
    int hint = 0;    // the hint of the moment
    int panel = 0;   // the part of the status panel under the pointer
    int map = 0;     // the map's square under the pointer
    int chosen = 0;  // the hand's card a click chose in the spell menu
    int reward = 0;  // the reward's card under the pointer, of these two:
    int offer[2] = {0, 0};
};
// The text of the band now, "" for none: what was said of a click, else
// the hint of the moment, else what the resting pointer names (the reward's
// card while it is open, the panel, the map), else the card the spell menu
// points at after a click; each only as far as `on_top` lets it.
std::string now(const scope& on_top);
// Draws now() in the band, if anything.
void draw(const scope& on_top);
// The band with `text` in it; a text too long for the screen's width goes on
// in a second line above, cut at a blank.
void show(const std::string& text);
std::vector<std::string> lines_of(std::string text);

}  // namespace labels
