#!/usr/bin/env bash
# Measures what the game costs while it waits for a key, under a private X
# server with a window manager: its CPU use over ten seconds on the title, in
# the game scene and minimised, its peak memory and the time from start to
# its window, with SDL's software renderer and with its default choice there
# (OpenGL, on Mesa's software rasteriser without a graphics card), and with
# none named (auto: the game's own choice). Each git
# revision named as well is built in a temporary folder and measured in the
# same run, side by side.
#     scripts/idle-cpu.sh [BUILD_DIR [REVISION...]]     (default: build)
# IDLE_SECONDS sets the length of each window (default 10).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${MEASURE_PACKAGES[@]}"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
REVISIONS=("${@:2}")
SECONDS_EACH=${IDLE_SECONDS:-10}
export COTA_BUILD_DIR=$BUILD COTA_SHOTS=$(mktemp -d)
source "$ROOT/tests/e2e/lib/common.sh"

for rev in "${REVISIONS[@]}"; do
    src=$TMP/src-$rev
    mkdir -p "$src"
    git -C "$ROOT" archive "$rev" | tar -x -C "$src"
    echo "building $rev"
    cmake -S "$src" -B "$src/build" -DCOTA_TESTS=OFF -DCOTA_BENCH=OFF >/dev/null
    cmake --build "$src/build" -j "$(( JOBS < 8 ? JOBS : 8 ))" >/dev/null
    cmake --install "$src/build" --prefix "$TMP/rev-$rev" >/dev/null
done
install_game
NEW_PREFIX=$PREFIX
start_xvfb
start_wm

ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
measure() {
    local before after
    before=$(ticks)
    sleep "$SECONDS_EACH"
    after=$(ticks)
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_EACH" \
        'BEGIN { printf "%.2f %%", 100 * t / hz / s }'
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One row: the game from PREFIX with the renderer $1.
row() {
    local driver=$1 label=$2 start window title game minimised peak
    export COTA_RENDER_DRIVER=$driver
    start=$(now_ms)
    start_game
    for _ in $(seq 2000); do
        xdotool search --onlyvisible --pid "$GAME_PID" >/dev/null 2>&1 && break
        alive || fail "the game ended at start-up"
        sleep 0.01
    done
    xdotool search --onlyvisible --pid "$GAME_PID" >/dev/null 2>&1 || fail "no game window"
    window=$(( $(now_ms) - start ))
    wait_for "qbfont was set correctly"
    sleep 1.5
    title=$(measure)
    keys h e r o Return
    sleep 2
    game=$(measure)
    xdotool windowminimize --sync "$(xdotool search --onlyvisible --pid "$GAME_PID" | head -n 1)"
    sleep 1
    minimised=$(measure)
    peak=$(awk '/^VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$GAME_PID/status")
    kill -TERM "$GAME_PID"  # SDL turns it into a quit; the minimised window has no keys
    wait_exit
    printf '%-9s %-12s %9s %11s %10s %12s %8s ms\n' "$driver" "$label" "$title" "$game" "$minimised" \
        "$peak" "$window"
}

printf '%-9s %-12s %9s %11s %10s %12s %11s\n' renderer build title "game scene" minimised "peak memory" \
    "to window"
for driver in auto software opengl; do
    PREFIX=$NEW_PREFIX row "$driver" "this build"
    for rev in "${REVISIONS[@]}"; do PREFIX=$TMP/rev-$rev row "$driver" "$rev"; done
done
