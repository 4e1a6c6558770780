#include "replayview.h"

#include <SDL.h>

#include <climits>
#include <iostream>
#include <vector>

#include "draw/display.h"
#include "shell/drawlist.h"
#include "draw/text.h"
#include "loop.h"
#include "rules/gamestate.h"
#include "runs/follow.h"
#include "runs/recording.h"
#include "runs/replayer.h"
#include "track/runtrack.h"
#include "track/snapshot.h"
#include "scenes/helpscreen.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"
#include "shell/audio.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace replayview {

namespace {

// A recording that never settles (a hand-made one) stops a seek here
// rather than hanging the window.
constexpr long STEPS_MAX = 4000000;
constexpr size_t TYPED_MAX = 6;
constexpr int FRAME_MS = 16;  // a pass of the loop

enum action { NOTHING, PAUSE, FORWARD, BACK, FASTER, SLOWER, FIRST, LAST, GO, TAKE };

// The game's state and the place in the recording are saved and restored together; with only one
// of them the replay would no longer match its recording.
struct point {
    snapshot::state game;
    runtrack::place place;
};

int viewing = 0;
int held = 0;  // paused
int frames = 1;
int moves = 0;  // the recording's
std::string typed;
int pending = NOTHING, pending_move = 0;
int looked = 0;
int was_out = 0;  // the replay had left its recording at the last step
int stirred = 0;  // a key of the viewer's came since the last step
Uint32 last_look = 0;
// points[i]: where the replay settled with i * SNAPSHOT_MOVES moves.
std::vector<point> points;

void note() {
    int m = settled();
    // Skips moments between settled moves and states that have already left the recording.
    if (m < 0 || m % SNAPSHOT_MOVES != 0 || runtrack::out_of_sync_at() >= 0) return;
    // Only the next point in line is added, which keeps the index rule without gaps or duplicates
    // when moves are played again after a jump back.
    if (static_cast<size_t>(m / SNAPSHOT_MOVES) != points.size()) return;
    points.push_back({snapshot::take(), runtrack::where()});
}

// Steps without drawing until the replay settles with `target` moves, ends
// or leaves its recording. What the game prints on the way (the floors'
// pictures, the seeds) belongs to playing it, not to going there.
void forward(int target) {
    int pace = runtrack::replay_pace;
    runtrack::replay_pace = 0;
    std::streambuf* out = std::cout.rdbuf(nullptr);
    audio::hushed++;
    for (long i = 0; i < STEPS_MAX; i++) {
        int m = settled();
        if (m >= 0 && (m >= target || runtrack::replay_done() || runtrack::replay_waiting())) break;
        step_top(userinput(""));
        note();
    }
    audio::hushed--;
    std::cout.rdbuf(out);
    runtrack::replay_pace = pace;
}

void go_back_to(const point& p) {
    snapshot::restore(p.game);
    runtrack::go_to(p.place);
}

void take_over() {
    // When this fails, viewing goes on unchanged.
    if (runtrack::take_over(settings::record_runs) != 0) return;
    // From here it is a game like any other.
    viewing = held = 0;
    typed.clear();
    helpscreen::replay_keys = 0;
    display::log_lift = 0;
    game::frames_per_slot = 1;
    sleep_when_quiet = 1;
    settle();
}

// The new moves of a followed recording get their snapshots at once, read
// from the newest one as look_ahead read the rest.
void cover_new() {
    int floor = 1, level = 1;
    recording::last_standing(replayer::playing(), &moves, &floor, &level);
    if (!looked || points.empty()) return;
    point here = {snapshot::take(), runtrack::where()};
    go_back_to(points.back());
    runtrack::quiet = 1;
    forward(INT_MAX);
    runtrack::quiet = 0;
    go_back_to(here);
}

// A followed file is looked at every look_ms, whatever the replay does.
void look_at_file() {
    if (!follow::on()) return;
    Uint32 now = SDL_GetTicks();
    if (last_look != 0 && now - last_look < static_cast<Uint32>(look_ms)) return;
    last_look = now ? now : 1;
    int got = follow::look();
    if (got == 1) cover_new();
    if (got == 2) notice = short_line(follow::line(), options::replay);
}

void act() {
    int a = pending;
    // Emptied first, so each request is carried out once.
    pending = NOTHING;
    switch (a) {
        case PAUSE: held = !held; break;
        case FORWARD:
            held = 1;
            seek(movecount + 1);
            break;
        case BACK:
            held = 1;
            seek(movecount - 1);
            break;
        case FASTER:
        case SLOWER:
            frames = a == FASTER ? frames * 2 : frames / 2;
            // Halving 1 gives 0, which is raised to 1 again; doubling stops at SPEED_MAX.
            frames = frames < 1 ? 1 : frames > SPEED_MAX ? SPEED_MAX : frames;
            game::frames_per_slot = frames;
            break;
        case FIRST: seek(0); break;
        case LAST: seek(moves); break;
        case GO: seek(pending_move); break;
        case TAKE: take_over(); break;
        default: break;
    }
}

}  // namespace

int look_ms = 250;

void open(int speed) {
    reset();
    // Recordings below version 2 leave viewing at 0, so they play without bar or keys.
    if (replayer::version() < 2) return;
    viewing = 1;
    frames = speed < 1 ? 1 : speed > SPEED_MAX ? SPEED_MAX : speed;
    game::frames_per_slot = frames;
    int floor = 1, level = 1;
    recording::last_standing(replayer::playing(), &moves, &floor, &level);
    helpscreen::replay_keys = 1;
    // The bar takes the bottom rows: the log stands above it.
    display::log_lift = BAR_HEIGHT;
}

int on() { return viewing; }

int press(int sym, int repeat) {
    if (!viewing || scenetable::aside(scene::current())) return 0;
    stirred = 1;
    switch (sym) {
        case SDLK_SPACE:
            if (!repeat) pending = PAUSE;
            return 1;
        case SDLK_RIGHT: pending = FORWARD; return 1;
        case SDLK_LEFT: pending = BACK; return 1;
        case SDLK_UP: pending = FASTER; return 1;
        case SDLK_DOWN: pending = SLOWER; return 1;
        case SDLK_HOME: pending = FIRST; return 1;
        case SDLK_END: pending = LAST; return 1;
        case SDLK_BACKSPACE:
            if (!typed.empty()) typed.pop_back();
            return 1;
        case SDLK_RETURN:
            if (!typed.empty()) {
                pending = GO;
                pending_move = std::stoi(typed);
                typed.clear();
            }
            return 1;
        case SDLK_t:
            if (!repeat) pending = TAKE;
            return 1;
        default: break;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        if (typed.size() < TYPED_MAX) typed += static_cast<char>(sym);
        return 1;
    }
    return 0;
}

void step(const userinput& in) {
    if (!viewing) {
        step_top(in);
        return;
    }
    stirred = 0;
    look_at_file();
    act();
    if (!viewing || !held || scenetable::aside(scene::current())) step_top(in);
    if (!viewing) return;
    note();
    if (!looked && settled() == 0) look_ahead();
    // A replay that leaves its recording stops there, its line shown.
    int out = runtrack::out_of_sync_at() >= 0;
    if (out && !was_out) held = 1;
    was_out = out;
}

int idle() {
    if (!viewing || stirred || pending != NOTHING || !follow::on()) return 0;
    look_at_file();
    if (!runtrack::replay_waiting() || settled() < 0) return 0;
    // Woken in time for the next look.
    return look_ms / FRAME_MS > 1 ? look_ms / FRAME_MS : 1;
}

int draw() {
    if (!viewing) return 0;
    drawlist::colour(0, 0, 0, 235);
    SDL_Rect bar = {0, game::height - BAR_HEIGHT, game::width, BAR_HEIGHT};
    drawlist::fill(bar);
    text::plain(2, game::height - BAR_HEIGHT + 1, bar_text(), {230, 230, 230});
    return BAR_HEIGHT;
}

// The move count when the replay is done or the scene waits for a key; -1 before it has begun or
// while a move is still playing out.
int settled() {
    if (!runtrack::replay_begun()) return -1;
    if (runtrack::replay_done() || scenetable::wants_key(scene::current())) return movecount;
    return -1;
}

int seek(int move) {
    move = move < 0 ? 0 : move > moves ? moves : move;
    look_ahead();
    int now = settled();
    if (now == move) return now;
    // If SNAPSHOT_MOVES were 50, move 120 would give k = 2, the point at move 100. From move 110
    // the replay just plays on; from 90 or 130 it restores that point first.
    size_t k = static_cast<size_t>(move / SNAPSHOT_MOVES);
    // With no points this wraps round, but the empty test below then keeps k from being used.
    if (k >= points.size()) k = points.size() - 1;
    // From here when no snapshot lies between here and there.
    if (!points.empty() && !(now >= 0 && now < move && now >= static_cast<int>(k) * SNAPSHOT_MOVES))
        go_back_to(points[k]);
    forward(move);
    // May fall short of the wanted move when the replay ended early.
    return movecount;
}

void look_ahead() {
    if (looked) return;
    forward(0);
    looked = 1;
    if (points.empty()) return;  // the replay ended before its run settled
    // Kept because the run to the end below changes both the game and the place in the recording.
    point here = {snapshot::take(), runtrack::where()};
    runtrack::quiet = 1;
    forward(INT_MAX);
    runtrack::quiet = 0;
    go_back_to(here);
}

std::string bar_text() {
    std::string out = "move " + std::to_string(movecount) + "/" + std::to_string(moves) + " x" +
                      std::to_string(frames) + (follow::on() ? " live" : "") + (held || scene::current() == scene::HELP ? " paused" : "");
    return typed.empty() ? out : out + "  to " + typed;
}

int paused() { return held; }

int speed() { return frames; }

int total() { return moves; }

int snapshots() { return static_cast<int>(points.size()); }

void reset() {
    viewing = held = looked = was_out = stirred = 0;
    last_look = 0;
    frames = 1;
    moves = 0;
    typed.clear();
    pending = NOTHING;
    pending_move = 0;
    points.clear();
    helpscreen::replay_keys = 0;
    display::log_lift = 0;
}

}  // namespace replayview
