/*
 * Shows the finished run's facts until Return leads to the title. The fade-in is pushed after the
 * scene so that it lies on top. Return starts a fade-out, which removes itself before calling
 * callback_title, so that the summary is cleared and the title opened beneath black.
 */
#include "scenes/deathsummary.h"

#include "draw/display.h"
#include "draw/text.h"
#include "rules/gamestate.h"
#include "base/kinds.h"
#include "rules/runfacts.h"
#include "scenes/fade.h"
#include "scenes/scenes.h"
#include "rules/deck.h"
#include "scenes/titlemenu.h"

namespace deathsummary {

void reset() {
    scene::add(scene::DEATHSUMMARY);
    fadeblack::reset(-1, nullptr);
}

int step(const userinput& in) {
    const std::string& key = in.token;
    if (key == "^ret") fadeblack::reset(1, callback_title);
    return 0;
}

void callback_title() {
    scene::clear(scene::DEATHSUMMARY);
    titlemenu::reset();
}

std::vector<std::string> lines() {
    // The world still holds the dead run until the next game starts.
    const std::string& killer = runfacts::striker();
    // Without a killer the second line stays as an empty string, so the later lines keep their
    // indexes and thus their rows.
    return {display::upper(playermob.name) + " HAS DIED",
            killer.empty() ? "" : "killed by " + called_kind(killer),
            "floor " + std::to_string(dungeon_floor) + "   level " + std::to_string(playermob.level),
            "moves " + std::to_string(movecount) + "   cards " + std::to_string(cards::deck.size()),
            "Return: title"};
}

void draw() {
    // One height for each entry of lines(), matched by index; a line added there needs a row here.
    const int rows[] = {40, 90, 120, 140, 200};
    std::vector<std::string> text = lines();
    for (size_t i = 0; i < text.size(); i++) {
        if (i == 0) {
            text::centred(rows[i], text[i]);
            continue;
        }
        text::plain(text::centre_x(text[i]), rows[i], text[i], text::WHITE);
    }
}

}  // namespace deathsummary
