// The main loop: its passes, drawing, stepping and events, and the runs it
// replays without drawing (a continued run's catch-up, a taken-over replay's
// fade).
#pragma once
#include <string>
#include "base/userinput.h"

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

// The replay viewer stands above the loop and steps the game itself (a
// seek, a take-over); the loop reaches it through these, which mainloop.cpp
// fills in with replayview's own.
struct viewer_entries {
    int (*press)(int sym, int repeat);  // 1 when the key is the viewer's
    void (*step)(const userinput& in);  // the top scene stepped, as the viewer has it
    int (*draw)();                      // its bar drawn: the rows it takes
    int (*idle)();                      // passes it lets the loop sleep, where the loop alone would not
};
extern viewer_entries viewer;

// One frame's drawing pass: every scene on the stack, bottom up, the
// viewer's bar and the line at the foot.
void draw_scenes();
// Hands the input to the top scene's step routine (none when the stack is
// empty), through the run tracker; a step's scenetable::END_GAME ends the
// game at the next pass. The step's result.
int step_top(const userinput& in);
// The same with the frame's input as controls read it, with token `key`.
void step_scene(const std::string& key);
// Continues the unfinished run of the recording at `path` from the title
// (F3's choice): replayed without drawing to its end, then played on. When
// it cannot be, the title stays as it was and the one line that says why
// goes to standard error and the foot of the screen.
void continue_run(const std::string& path);
// Passes without drawing or input while a continued run's recording is
// replayed (`path` names it); 0 once play goes on live, 3 when the replay
// went out of sync or did not reach the recording's end within
// replayer::pass_bound() passes (then one line says so).
int catch_up(const std::string& path);
