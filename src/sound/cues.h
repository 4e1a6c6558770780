// What the player hears of a step: the rules' news read from what changed
// across it (the combat log's new lines, the player, the scenes), each
// turned into one of the sound effects. Reading never changes the game.
#pragma once
#include <string>
#include <vector>
#include "shell/sfx.h"

namespace cues {

// Called before the top scene steps and after it, with the step's token.
// Nothing is read or played while no sound can be heard.
void before();
void after(const std::string& token);

// The effects a step gave: from the log lines it added, the player's hit
// points and whether the card reward, the victory or a menu was met. At
// most one of each, the lesser ones dropped beside the greater ones.
struct change {
    std::vector<std::string> lines;  // the combat log's new lines
    std::string player;              // the player's name as the log has it
    int hp_before = 1, hp_after = 1;
    int reward_opened = 0, victory = 0, menu = 0;
};
std::vector<sfx::EFFECT> heard(const change& c);

// The lines of `now` that `before` did not end with, for a log that keeps
// only its newest lines.
std::vector<std::string> added(const std::vector<std::pair<int, std::string>>& before,
                               const std::vector<std::pair<int, std::string>>& now);

}  // namespace cues
