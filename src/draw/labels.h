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
// The text of the band now, "" for none: what was said of a click, else
// the hint of the moment, else what the resting pointer names (the reward's card while it is open, the
// panel, the map), else the card the spell menu points at after a click.
std::string now();
// Draws now() in the band, if anything.
void draw();
// The band with `text` in it; a text too long for the screen's width goes on
// in a second line above, cut at a blank.
void show(const std::string& text);
std::vector<std::string> lines_of(std::string text);

}  // namespace labels
