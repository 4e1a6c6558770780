// The mouse and touch (SDL makes a tap a left click): the pointer read from
// SDL's events, clicks that walk, act or pick a card, the travel a click
// starts, and the map cell the pointer rests on. Without a click nothing here
// gives a token.
#pragma once
#include <SDL.h>
#include <string>
#include "base/userinput.h"

namespace mouse {

// Milliseconds the pointer must be still before it counts as resting.
constexpr Uint32 REST_MS = 400;
// Frames between two steps of a travel, so the walk can be followed.
constexpr int TRAVEL_FRAMES = 5;

// One SDL event of the frame: motion, a left button, the wheel, the pointer
// leaving the window. The pointer counts only once it has moved or clicked
// in the window: the motion SDL reports for a window opened under a still
// pointer is not the player's.
void read(const SDL_Event& e);
// The frame's mouse into `in` (its click, wheel, the pointer and whether it
// rests); a click counts as a press. The frame's click and wheel are then
// used up.
void fill(userinput& in);
// Called with the frame's input before anything acts on it. A key, button or
// click while a travel or a pick is under way stops it and goes no further.
// Else a click on the top scene becomes its token: in the dungeon an arrow
// into an adjacent monster or furniture, "z" on the player, a travel to a
// seen floor cell (its first arrow now, one every TRAVEL_FRAMES after, until
// the cell is reached, a monster comes into view or the player is struck),
// or a card of the hand chosen in the spell menu; in the spell menu the
// chosen card played or another one chosen, in the card reward a card taken,
// while aiming a jump in the clicked direction. A click that can do nothing
// says why. In the card reward the frame follows the pointer onto a
// card. Tokens of more than one frame follow one a frame while their scene
// stays on top. Then the band is told (labels::pointer) where the pointer
// rests, why a click did nothing ("a monster on a diagonal cannot be struck:
// step beside it", until the next press) and whether the spell menu's card
// was chosen by a click or a tap (until a key is pressed).
void handle(userinput& in);
// 1 while a travel or a pick has tokens to give, or the pointer is about to
// rest or has just come to rest or left it: the loop must not sleep through
// the next passes.
int busy();
// As a fresh program: no pointer, no travel, nothing queued.
void reset();

}  // namespace mouse
