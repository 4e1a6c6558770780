// The main loop's parts, for its sources (mainloop.cpp: start-up and the
// replay and resume entries; loop.cpp: the loop, its passes and events) and
// its tests.
#pragma once
#include <string>
#include "mainloop.h"

// 1 in a headless replay or a report, whose frames nobody sees.
extern int unseen;
// A line shown at the foot of the screen: why a run could not be continued.
// The next key takes it away.
extern std::string notice;
// `line` with the recording's `path` cut to its file name, as a line of the
// screen has room for it.
std::string short_line(const std::string& line, const std::string& path);

// Passes until "^q" or another end of the game (controls::filter): 0; 3 when
// a headless replay went past replayer::pass_bound() passes and was stopped.
int loopt();
// A replay taken over where its run was quit during a fade: passes without
// drawing or input until the top scene reads keys, so the first keys
// pressed reach the run and its recording, not the fade's end.
void settle();

// How a pass shows its frame and where its input comes from: the window and
// the keyboard, or a test's canvas and the input it hands in.
struct pass_io {
    int draws;             // 1: the scenes are drawn (0: only shown, a clock tick)
    void (*show)();        // ends the frame: present, wait, advance the clock
    userinput (*read)();   // the frame's input
    int sleeps;            // 1: passes that cannot change the picture are slept
};
// One pass of the main loop: the frame drawn and shown, its input read and
// filtered, the top scene stepped; with `sleeps`, the quiet passes after it
// slept through, reading and stepping again after each sleep. 1 when the game
// ends (the filter said so, or a headless replay is done), else 0.
int pass(const pass_io& io);
// 1 (the default): the loop sleeps through passes that cannot change the
// picture; 0: every pass runs, as the pictures and the log must not tell.
extern int sleep_when_quiet;
// Asked before stepping on an empty token: the passes from this one on whose
// pictures equal the one just drawn and whose steps change nothing (up to
// the next phase flip, when the top scene ignores an empty token and no
// redraw is pending); 0 when the next pass must be drawn.
int quiet_passes();
// The window's name for the scenes on the stack: with the run's name and
// floor while a game is on it.
std::string window_name();
// The frame's key token from SDL's queue (drains it): "^q" when it held a quit
// request, else the first key press's token, "" for none. The frame's command
// keys and gamepad events go to controls on the way.
std::string getkey();
