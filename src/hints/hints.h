// Hints for a first run, when the player asks for them (hints = 1): a short
// line in the label band the first time a thing is met, once each, the ones
// shown kept in the data folder so that later runs do not repeat them.
#pragma once
#include <string>

namespace hints {

enum HINT { CARD, MONSTER, CHEST, BRAZIER_UNLIT, BRAZIER_LIT, LADDER, LOW_HEALTH, LEVEL, HINT_COUNT };

struct hint {
    const char* id;    // its word in the kept file
    const char* text;  // the line shown
};
extern const hint TABLE[HINT_COUNT];

// Moves a hint stays in the band (unless the next one is due sooner).
constexpr int SHOWN_MOVES = 3;
constexpr long long FILE_LIMIT = 4 * 1024;

// Reads which hints were shown from `path` (DATA/hints.txt); lines it does
// not know are skipped, a missing file is none shown. "" keeps nothing.
void load(const std::string& path);
// Installed from above: makes the folders of a path (0 done), so that the
// first hint can be kept in a data folder not made yet.
extern int (*make_folder)(const std::string& path);

// Looks at the dungeon after a step: the first hint whose moment has come
// and that was never shown becomes the one in the band, and is kept.
// Nothing while the band still shows one.
void notice();
// The line in the band now, "" for none.
std::string current();
int shown(HINT h);  // 1 once it has been shown

void fresh();  // none shown, none kept, as a fresh program

}  // namespace hints
