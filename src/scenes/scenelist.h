// Every scene, one row each; included where a list is made from the rows
// (the scene numbers, the scene table), with SCENE defined to pick columns.
//
// SCENE(kind, number, draw, step, still, frames, layer, help)
//   draw    drawn every frame while on the stack; nullptr: drawn by a scene
//           beneath it (the game scene shows the menu's pointer and the aim)
//   step    the top scene's step, every frame
//   still   STILL: its step does nothing on an empty token and nothing it
//           draws moves but with the animation phase, so the loop may sleep
//           under it; MOVING: it changes every pass (the fades, the pulse)
//   frames  RUN: its frames and keys belong to the run, its step reads the
//           keys (a replay hands it the next token); TIMED: its frames belong
//           to the run but its step ignores the keys (the fades): what it is
//           handed is not recorded; ASIDE: it only shows or asks something,
//           its frames are not counted, its keys not recorded, and a replay
//           waits under it
//   layer   SCREEN: a screen of its own, at the bottom of the stack; PART:
//           part of the screen beneath; OVERLAY: over everything, and no
//           command key opens another overlay on top of it
//   help    KEYS: F1 shows its keys; NOKEYS: F1 looks through it
SCENE(TITLE, 1, display::draw_titlemenu, titlemenu::step, STILL, RUN, SCREEN, KEYS)
SCENE(GAME, 2, draw_game, action::playeraction, STILL, RUN, SCREEN, KEYS)
SCENE(SPELLMENU, 3, nullptr, spellmenu::action, STILL, RUN, PART, KEYS)
SCENE(CARDPICKER, 4, draw_reward, cardpicker::step, MOVING, RUN, PART, KEYS)
SCENE(CASTMENU, 5, nullptr, castmenu::step, STILL, RUN, PART, KEYS)
SCENE(FADEBLACK, 6, fadeblack::draw, fadeblack::step, MOVING, TIMED, PART, NOKEYS)
SCENE(FADEWHITE, 7, fadewhite::draw, fadewhite::step, MOVING, TIMED, PART, NOKEYS)
SCENE(WINSCENE, 8, display::draw_winscene, winscene::step, STILL, RUN, SCREEN, KEYS)
// F1: the keys of the scene beneath
SCENE(HELP, 10, helpscreen::draw, helpscreen::step, STILL, ASIDE, OVERLAY, NOKEYS)
// "Quit? z: yes  x: no", with confirm_quit
SCENE(QUITASK, 11, quitask::draw, quitask::step, STILL, ASIDE, OVERLAY, NOKEYS)
// Tab: the whole combat log
SCENE(LOGVIEW, 12, loghistory::draw, loghistory::step, STILL, ASIDE, OVERLAY, NOKEYS)
// F2: the best runs over the title
SCENE(RUNSVIEW, 13, runsview::draw, runsview::step, STILL, ASIDE, OVERLAY, NOKEYS)
// after the death fade, when asked for
SCENE(DEATHSUMMARY, 14, deathsummary::draw, deathsummary::step, STILL, RUN, SCREEN, KEYS)
// F4 in a run: "Leave this run? z: yes  x: no"
SCENE(LEAVEASK, 15, leaveask::draw, leaveask::step, STILL, ASIDE, OVERLAY, NOKEYS)
// F3: the unfinished runs over the title; Return continues one
SCENE(RESUMELIST, 16, resumelist::draw, resumelist::step, STILL, ASIDE, OVERLAY, NOKEYS)
