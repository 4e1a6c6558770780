#include "scenes/helpscreen_internal.h"

#include <SDL.h>

#include "base/keytable.h"
#include "draw/text.h"
#include "hints/hints.h"
#include "runs/unfinished.h"
#include "shell/audio.h"
#include "shell/game.h"
#include "shell/gamepad.h"
#include "rules/gamestate.h"
#include "rules/reach.h"
#include "scenes/keylines.h"
#include "scenes/overlay.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "shell/problems.h"
#include "shell/settings.h"

namespace helpscreen {

int from = scene::TITLE;
int replay_keys = 0;
int continuable = 0;

namespace {

constexpr int MARGIN = 4;
constexpr int INSET = 14;  // text starts clear of the parchment's roll
constexpr text::colour SHADE = {210, 185, 140};
constexpr text::colour INK = {70, 40, 20};
constexpr text::colour HEADING = {140, 20, 10};

bool on_stack(int kind) {
    for (int s : scene::scenestack)
        if (s == kind) return true;
    return false;
}

void add(std::vector<line>& out, int heading, const std::string& text) { out.push_back({heading, text}); }

// A long text on indented lines, each cut after a slash or a blank where it
// can be.
void wrap(std::vector<line>& out, std::string text) {
    const size_t room = COLUMNS - 1;
    while (text.size() > room) {
        size_t cut = text.find_last_of("/ ", room - 1);
        cut = cut == std::string::npos || cut == 0 ? room : cut + 1;
        add(out, 0, " " + text.substr(0, cut));
        text.erase(0, cut);
    }
    add(out, 0, " " + text);
}

// How to turn the hints on, or that they are.
void hints_line(std::vector<line>& out) {
    if (settings::hints) {
        add(out, 0, " hints are on (hints = 1)");
        return;
    }
    // The browser's address and Hints switch give the same setting.
    add(out, 0, " hints for a first run: hints = 1");
}

// Whether a key's state puts its second text on the foot: Escape asks with
// confirm_quit, F5 turns the sound on while it is off.
bool alternative(int sym) { return sym == SDLK_ESCAPE ? settings::confirm_quit : sym == SDLK_F5 && audio::muted; }

void key_lines(std::vector<line>& out, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) add(out, 0, l);
}

// The name of a scene's page; null for a scene without one.
const char* heading(int kind) {
    switch (kind) {
        case scene::TITLE: return "Title screen";
        case scene::GAME: return "Dungeon";
        case scene::SPELLMENU: return "Spell menu";
        case scene::CASTMENU: return "Aiming a spade";
        case scene::CARDPICKER: return "New card";
        case scene::WINSCENE: return "Victory";
        case scene::DEATHSUMMARY: return "Death summary";
        default: return nullptr;
    }
}

// The keys of one scene, from the key table, as "key  what it does".
void scene_keys(std::vector<line>& out, int kind) {
    bool arrows = kind != scene::TITLE && kind != scene::WINSCENE && kind != scene::DEATHSUMMARY;
    if (const char* h = heading(kind)) add(out, 1, h);
    const unsigned page = keylines::page_of(kind);
    key_lines(out, keylines::body(page, COLUMNS));
    if (kind == scene::TITLE && continuable > 0)
        add(out, 0, continuable == 1 ? " 1 run can be continued: F3"
                                     : " " + std::to_string(continuable) + " runs can be continued: F3");
    if (kind == scene::TITLE || kind == scene::GAME) hints_line(out);
    if (arrows && settings::vi_keys) add(out, 0, " h j k l  left, down, up, right");
    if (settings::numpad_keys) add(out, 0, " keypad 8 2 4 6 arrows, 5 z, Enter");
    if (gamepad::count() > 0) add(out, 0, " pad: D-pad, A z, B x, Y s, Start");
    key_lines(out, keylines::foot(page, alternative));
}

// A replay's keys, whatever scene it shows.
void viewer_keys(std::vector<line>& out) {
    add(out, 1, "Replay");
    key_lines(out, keylines::body(keytable::ON_REPLAY, COLUMNS));
    key_lines(out, keylines::foot(keytable::ON_REPLAY, alternative));
}

}  // namespace

void reset() {
    from = 0;
    for (size_t i = scene::scenestack.size(); i-- > 0;)
        if (scenetable::has_keys(scene::scenestack[i])) {
            from = scene::scenestack[i];
            break;
        }
    // Counted once as the help opens, not at every frame it is drawn.
    continuable = from == scene::TITLE && !replay_keys
                      ? static_cast<int>(unfinished::list(settings::recordings_dir()).size())
                      : 0;
    scene::add(scene::HELP);
}

std::vector<line> lines(int kind, int room) {
    std::vector<line> out;
    add(out, 1, "Help - any key closes");
    add(out, 0, "");
    if (!replay_keys && on_stack(scene::GAME) && reach::dead_end()) {
        add(out, 1, "Dead end: no way on from here");
        add(out, 0, " F4 leaves the run; try a new name");
        add(out, 0, "");
    }
    if (replay_keys)
        viewer_keys(out);
    else
        scene_keys(out, kind);
    // The hints seen or not, all of them again.
    if (!replay_keys && settings::hints && kind != scene::TITLE) {
        add(out, 0, "");
        add(out, 1, "Hints");
        for (const hints::hint& h : hints::TABLE) add(out, 0, std::string(" ") + h.text);
    }
    std::vector<line> tail;
    if (on_stack(scene::GAME)) {
        add(tail, 0, "");
        add(tail, 0, "Floor " + std::to_string(dungeon_floor) + "   seed " + std::to_string(seed));
    }
    std::string path = settings::config_path();
    if (!path.empty()) {
        add(tail, 0, "");
        add(tail, 1, "Settings file");
        wrap(tail, path);
    }
    if (!problems::all().empty()) {
        add(tail, 0, "");
        add(tail, 1, "Problems");
        for (const std::string& p : problems::all()) wrap(tail, p);
    }
    // The cards are the same on every page: they give way first.
    const char* const cards[] = {
        "", "Cards", " Spade    jump 5 squares as aimed", " Heart    heal hit points",
        " Club     fire on the 4 beside you", " Diamond  fire on the 4 diagonals", " heal and fire grow with your level",
    };
    const int card_lines = static_cast<int>(sizeof cards / sizeof cards[0]);
    if (static_cast<int>(out.size() + tail.size()) + card_lines <= room)
        for (int i = 0; i < card_lines; i++) add(out, i == 1, cards[i]);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Every fresh press counts, with a token or without.
int step(const userinput& in) {
    if (in.pressed) scene::clear(scene::HELP);
    return 0;
}

void draw() {
    SDL_Rect area = {MARGIN, MARGIN, game::width - 2 * MARGIN, game::height - 2 * MARGIN};
    overlay::parchment(area);
    int rows = (area.h - 8) / game::GLYPH;
    std::vector<line> text = lines(from, rows);
    for (int i = 0; i < static_cast<int>(text.size()) && i < rows; i++)
        text::shadowed(area.x + INSET, area.y + 4 + game::GLYPH * i, text[i].text, SHADE,
                      text[i].heading ? HEADING : INK);
}

void fresh() {
    replay_keys = 0;
    continuable = 0;
}

}  // namespace helpscreen
