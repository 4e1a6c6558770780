// What the game knows of each kind of scene, from the rows of scenelist.h:
// how it is drawn and stepped, and how the main loop, the run, the command
// keys and the help treat it. Every question about a kind of scene is
// answered here.
#pragma once
#include "base/userinput.h"
#include "draw/labels.h"

namespace scenetable {

enum STILLNESS { MOVING = 0, STILL = 1 };
enum FRAMES { RUN = 0, ASIDE = 1, TIMED = 2 };
enum LAYER { SCREEN = 0, PART = 1, OVERLAY = 2 };
enum HELPKEYS { NOKEYS = 0, KEYS = 1 };

// A step that returns END_GAME asks the main loop to end the game at its
// next pass (the quit question answered yes); LEAVE_RUN to end the run as
// quit and go back to the title, the name kept (the leave question answered
// yes). Every other result is ignored.
constexpr int END_GAME = -1;
constexpr int LEAVE_RUN = -2;

struct row {
    int kind;                          // a scene::SCENETYPE
    void (*draw)();                    // null: drawn by a scene beneath it
    int (*step)(const userinput& in);  // the top scene's step, every frame
    int still;                         // a STILLNESS
    int frames;                        // a FRAMES
    int layer;                         // a LAYER
    int keys;                          // a HELPKEYS
};

// The row of scene `kind`; null for 0 and for numbers that are no scene.
const row* find(int kind);
// Each 0 for a number that is no scene:
int still(int kind);     // 1: the loop may sleep while it is on top
int aside(int kind);     // 1: its frames and keys are not the run's
int wants_key(int kind); // 1: a scene of the run whose step reads the keys
int screen(int kind);    // 1: a screen of its own, the bottom of the stack
int overlay(int kind);   // 1: no command key opens an overlay over it
int has_keys(int kind);  // 1: the help shows its keys

// What the band above the log may name with the scene now on top: the map
// under the game, the panel under the spell menu and the chooser too, the
// reward's cards over everything while it is open.
labels::scope band();

}  // namespace scenetable
