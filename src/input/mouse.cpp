#include "input/mouse_internal.h"

#include <cstdlib>
#include <deque>
#include <vector>

#include "draw/layout.h"
#include "input/keymap.h"
#include "rules/deck.h"
#include "base/directions.h"
#include "rules/gamestate.h"
#include "rules/world.h"
#include "scenes/cardpicker.h"
#include "scenes/scenes.h"
#include "shell/game.h"

namespace mouse {

namespace {

// What SDL has told of the pointer.
int used = 0;          // it moved or clicked in the window
int inside = 0;        // it is over the window
int seen_x = -1, seen_y = -1;  // its last position, used or not
Uint32 moved_at = 0;   // SDL_GetTicks() of its last move
int click = 0, click_x = -1, click_y = -1;
int wheel = 0;

// What the last frame's input said of it.
int at_x = -1, at_y = -1, rests = 0;
int turned = 0;  // the pointer came to rest, or left it, on the last frame

// The tokens of a pick still to come, each for the scene it is meant for.
struct queued {
    int scene;
    std::string token;
};
std::deque<queued> queue;

int picked = 0;     // a click chose the spell menu's card: the band names it
int over_side = -1; // the reward's card the pointer was over on the last frame
std::string why;    // what the band says of the last click that could do nothing

int going = 0;  // a travel is under way
int goal_x = 0, goal_y = 0;
int wait = 0;       // frames until its next step
int last_hp = 0;    // the player's hit points at its last step
int last_seen = 0;  // monsters in sight at its last step

int fog_at(int x, int y) {
    if (y < 0 || y >= static_cast<int>(fogofwar.size())) return FOG_UNEXPLORED;
    if (x < 0 || x >= static_cast<int>(fogofwar[y].size())) return FOG_UNEXPLORED;
    return fogofwar[y][x];
}

char tile_at(int x, int y) {
    if (y < 0 || y >= static_cast<int>(gmap.size())) return TILE_VOID;
    if (x < 0 || x >= static_cast<int>(gmap[y].size())) return TILE_VOID;
    return gmap[y][x];
}

bool monster_in_sight_at(int x, int y) {
    if (fog_at(x, y) != FOG_VISIBLE) return false;
    for (const mob& m : gmobs)
        if (m.x == x && m.y == y) return true;
    return false;
}

int monsters_in_sight() {
    int n = 0;
    for (const mob& m : gmobs) n += fog_at(m.x, m.y) == FOG_VISIBLE;
    return n;
}

void stop() {
    going = 0;
    queue.clear();
}

// The spell menu's cursor moved to `slot`: the card is chosen, not played.
void queue_pick(int slot) {
    int cursor = cards::cursorpos;
    for (; cursor < slot; cursor++) queue.push_back({scene::SPELLMENU, "^r"});
    for (; cursor > slot; cursor--) queue.push_back({scene::SPELLMENU, "^l"});
    picked = 1;
}

void click_dungeon(int px, int py) {
    int slot = layout::hand_slot_at(px, py, static_cast<int>(cards::hand.size()));
    if (slot >= 0) {
        queue.push_back({scene::GAME, "s"});
        queue_pick(slot);
        return;
    }
    int x, y;
    layout::cell_at(px, py, &x, &y);
    int dx = x - playermob.x, dy = y - playermob.y;
    if (dx == 0 && dy == 0) {
        queue.push_back({scene::GAME, "z"});  // the hero waits
        return;
    }
    if (std::abs(dx) + std::abs(dy) == 1 && (monster_in_sight_at(x, y) || tile_actionable(tile_at(x, y)))) {
        for (int d = 0; d < DIR_COUNT; d++)
            if (DIR_STEP[d][0] == dx && DIR_STEP[d][1] == dy) queue.push_back({scene::GAME, DIR_KEY[d]});
        return;
    }
    if (monster_in_sight_at(x, y)) {
        why = std::abs(dx) == 1 && std::abs(dy) == 1 ? "a monster on a diagonal cannot be struck: step beside it"
                                                     : "too far to strike: walk up beside it";
        return;
    }
    if (fog_at(x, y) == FOG_UNEXPLORED) {
        why = "you have not seen that square yet";
        return;
    }
    char t = tile_at(x, y);
    if (!tile_walkable(t) && !tile_actionable(t)) {
        why = "no way into a wall";
        return;
    }
    if (step_to(x, y).empty()) {
        why = "no way there over the squares you have seen";
        return;
    }
    going = 1;
    goal_x = x;
    goal_y = y;
    wait = 0;
    last_hp = playermob.hp;
    last_seen = monsters_in_sight();
}

// The jump aimed where the click is, along the longer way to it.
void click_aim(int px, int py) {
    int x, y;
    layout::cell_at(px, py, &x, &y);
    int dx = x - playermob.x, dy = y - playermob.y;
    if (std::abs(dx) == std::abs(dy)) {  // no way to tell which
        why = "a spade jumps up, down, left or right: click in line";
        return;
    }
    int dir = std::abs(dx) > std::abs(dy) ? (dx > 0 ? DIR_RIGHT : DIR_LEFT) : (dy > 0 ? DIR_DOWN : DIR_UP);
    queue.push_back({scene::CASTMENU, DIR_KEY[dir]});
    queue.push_back({scene::CASTMENU, "z"});
}

// The two offered cards, where the highlight would be drawn around them.
void click_reward(int px, int py) {
    int side = layout::reward_side_at(px, py);
    if (side < 0) return;
    if (cardpicker::pointed() != side) queue.push_back({scene::CARDPICKER, side == 0 ? "^l" : "^r"});
    queue.push_back({scene::CARDPICKER, "z"});
}

// The reward's frame follows the pointer onto a card, as the arrow would
// move it; a key may move it away again while the pointer stays.
std::string follow_reward(const userinput& in) {
    int side = in.mouse_x < 0 ? -1 : layout::reward_side_at(in.mouse_x, in.mouse_y);
    int entered = side != over_side;
    over_side = side;
    if (!entered || side < 0 || side == cardpicker::pointed()) return "";
    return side == 0 ? "^l" : "^r";
}

// A click in the spell menu: on the chosen card it plays it, on another
// card it chooses that one.
void click_menu(int px, int py) {
    int slot = layout::hand_slot_at(px, py, static_cast<int>(cards::hand.size()));
    if (slot < 0) return;
    if (slot == cards::cursorpos)
        queue.push_back({scene::SPELLMENU, "z"});
    else
        queue_pick(slot);
}

// The travel's next arrow, or "" when it is over.
std::string travel_step() {
    if (scene::current() != scene::GAME) return "";
    int seen = monsters_in_sight();
    if (playermob.hp < last_hp || seen > last_seen) return "";
    last_hp = playermob.hp;
    last_seen = seen;
    return step_to(goal_x, goal_y);
}

}  // namespace

void read(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // The first report of a pointer that has not moved yet only
            // says where it is.
            if (inside && (e.motion.x != seen_x || e.motion.y != seen_y)) used = 1;
            inside = 1;
            seen_x = e.motion.x;
            seen_y = e.motion.y;
            moved_at = SDL_GetTicks();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            used = inside = 1;
            seen_x = click_x = e.button.x;
            seen_y = click_y = e.button.y;
            click = 1;
            break;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            wheel += notches;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) inside = 0;
            break;
        default: break;
    }
}

void fill(userinput& in) {
    if (click) {
        in.clicked = 1;
        in.pressed = 1;
        in.click_x = click_x;
        in.click_y = click_y;
    }
    in.wheel = wheel;
    if (used && inside) {
        in.mouse_x = seen_x;
        in.mouse_y = seen_y;
        in.rested = SDL_GetTicks() - moved_at >= REST_MS;
    }
    click = 0;
    wheel = 0;
}

void handle(userinput& in) {
    turned = in.rested != rests || (rests && (in.mouse_x != at_x || in.mouse_y != at_y));
    at_x = in.mouse_x;
    at_y = in.mouse_y;
    rests = in.rested;
    // What was said of a click lasts until the next press; the card chosen by
    // a click is named until a key is pressed or the menu closes.
    if (in.pressed || !in.token.empty() || in.command != keymap::NONE) why.clear();
    if (!in.token.empty() || in.command != keymap::NONE || scene::current() != scene::SPELLMENU) picked = 0;
    if (going || !queue.empty()) {
        if (in.pressed || !in.token.empty() || in.command != keymap::NONE) {
            // The key that stops a walk does nothing else: Escape must not
            // quit, nor an arrow step on.
            stop();
            in = userinput();
            return;
        }
        if (!queue.empty()) {
            queued q = queue.front();
            queue.pop_front();
            if (q.scene == scene::current())
                in.token = q.token;
            else
                queue.clear();
            return;
        }
        if (wait > 0) {
            wait--;
            return;
        }
        in.token = travel_step();
        if (in.token.empty()) going = 0;
        wait = TRAVEL_FRAMES - 1;
        return;
    }
    if (!in.token.empty()) return;
    if (scene::current() == scene::CARDPICKER && !in.clicked) {
        in.token = follow_reward(in);
        return;
    }
    if (!in.clicked) return;
    switch (scene::current()) {
        case scene::GAME: click_dungeon(in.click_x, in.click_y); break;
        case scene::SPELLMENU: click_menu(in.click_x, in.click_y); break;
        case scene::CASTMENU: click_aim(in.click_x, in.click_y); break;
        case scene::CARDPICKER: click_reward(in.click_x, in.click_y); break;
        default: return;
    }
    // The click's first token is this frame's.
    if (!queue.empty()) {
        in.token = queue.front().token;
        queue.pop_front();
    } else if (going) {
        in.token = travel_step();
        if (in.token.empty()) going = 0;
        wait = TRAVEL_FRAMES - 1;
    }
}

int busy() {
    if (going || !queue.empty() || turned) return 1;
    return used && inside && !rests;
}

int hover(int* x, int* y) {
    if (!rests || at_x < 0 || at_y < 0 || scene::current() != scene::GAME) return 0;
    layout::cell_at(at_x, at_y, x, y);
    return 1;
}

int resting_at(int* px, int* py) {
    if (!rests || at_x < 0 || at_y < 0) return 0;
    *px = at_x;
    *py = at_y;
    return 1;
}

int selected() { return picked; }

const std::string& said() { return why; }

std::string step_to(int tx, int ty) {
    int h = static_cast<int>(gmap.size());
    if (h == 0 || (tx == playermob.x && ty == playermob.y)) return "";
    int w = static_cast<int>(gmap[0].size());
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) return "";
    std::vector<int> from(w * h, -1);
    std::deque<int> todo;
    int start = playermob.y * w + playermob.x;
    if (playermob.x < 0 || playermob.y < 0 || playermob.x >= w || playermob.y >= h) return "";
    from[start] = start;
    todo.push_back(start);
    while (!todo.empty()) {
        int cur = todo.front();
        todo.pop_front();
        for (int d = 0; d < DIR_COUNT; d++) {
            int nx = cur % w + DIR_STEP[d][0], ny = cur / w + DIR_STEP[d][1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            int next = ny * w + nx;
            if (from[next] != -1 || fog_at(nx, ny) == FOG_UNEXPLORED || monster_in_sight_at(nx, ny)) continue;
            bool goal = nx == tx && ny == ty;
            if (!tile_walkable(tile_at(nx, ny)) && !(goal && tile_actionable(tile_at(nx, ny)))) continue;
            from[next] = cur;
            if (!goal) {
                todo.push_back(next);
                continue;
            }
            int step = next;
            while (from[step] != start) step = from[step];
            int sx = step % w - playermob.x, sy = step / w - playermob.y;
            for (int k = 0; k < DIR_COUNT; k++)
                if (DIR_STEP[k][0] == sx && DIR_STEP[k][1] == sy) return DIR_KEY[k];
        }
    }
    return "";
}

void reset() {
    used = inside = 0;
    seen_x = seen_y = -1;
    moved_at = 0;
    click = 0;
    click_x = click_y = -1;
    wheel = 0;
    at_x = at_y = -1;
    rests = turned = 0;
    picked = 0;
    over_side = -1;
    why.clear();
    stop();
    wait = last_hp = last_seen = 0;
}

}  // namespace mouse
