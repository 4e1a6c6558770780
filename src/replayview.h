// The replay viewer: a version-2 recording played in the window can be
// paused, stepped and seeked a move at a time both ways, sped up and slowed
// down, and taken over. Its keys go to it, never to the game, whose steps get
// the recording's tokens. Seeks are instant: a snapshot of the game and of
// the tracker's place every SNAPSHOT_MOVES moves, taken while the recording
// is first read through, and a seek replays from the nearest one before its
// target without drawing.
#pragma once
#include <string>
#include "base/userinput.h"

namespace replayview {

constexpr int SNAPSHOT_MOVES = 64;
constexpr int SPEED_MAX = 32;
constexpr int BAR_HEIGHT = 10;

// Views the replay runtrack::start_replay began (a version-2 recording; any
// other is left to play as before), at `speed` frames per slot.
void open(int speed);
int on();  // 1 from open until the replay is taken over or reset

// A key pressed (an SDL keycode; `repeat` for a held key's repeat), before
// the game reads it: 1 when the viewer takes it. Space, the arrows, Home,
// End, digits, Backspace, Return and t are its own; every other key, and
// any key while an overlay (the help, the quit question) is on top, is not.
int press(int sym, int repeat);
// The main loop's step of the top scene while viewing: the pressed key acted
// on, then, unless paused, the game stepped with `in` (the replay hands its
// own tokens). Steps with step_top alone when the viewer is off.
void step(const userinput& in);
// Asked by the loop before a pass that would step on nothing: the passes it
// may sleep through, as the loop's idle wait, while a followed replay waits
// at the end of what came (capped to wake for the next look at the file); 0
// otherwise, or when a key of the viewer's came.
int idle();
// How often a followed file is looked at (milliseconds; tests set 0).
extern int look_ms;
// Draws the bar at the bottom of the screen; the rows it takes (0 when off).
int draw();

// The moves made while the replayed run waits for a key between two of its
// tokens, or has ended; -1 between (a fade running, the run not begun).
int settled();
// Goes to the point of move `move` (held to 0 .. the recording's moves),
// nothing drawn: the first point at which it settled with that many moves,
// or where the replay ended or left its recording before. The move reached.
int seek(int move);
// Reads the rest of the recording without drawing or printing, for the
// snapshots, and comes back; done once, before the first seek.
void look_ahead();

// "move 123/456 x4 paused": the moves now, the recording's, the speed,
// "live" while following a recording that grows, and "paused" when it is;
// a number being typed follows ("  to 12").
std::string bar_text();
int paused();
int speed();
int total();  // the moves of the recording
int snapshots();  // the snapshots kept: one every SNAPSHOT_MOVES moves read

void reset();  // off, no snapshots: a fresh program

}  // namespace replayview
