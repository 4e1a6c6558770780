#!/usr/bin/env bash
# Times the game's start under a private X server: from the start of the
# program to its window being shown, and to the first picture in it that is
# not all black (the title fading in), with each renderer: the game's own
# choice (auto), SDL's software renderer and OpenGL (SDL's default choice
# here). Also the peak memory and the threads once the title is up. Each
# figure is the best of RUNS starts (default 5).
#     scripts/first-picture.sh [BUILD_DIR]     (default: build)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${MEASURE_PACKAGES[@]}"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${RUNS:-5}
export COTA_BUILD_DIR=$BUILD COTA_SHOTS=$(mktemp -d)
source "$ROOT/tests/e2e/lib/common.sh"
install_game
start_xvfb 640x480

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# 1 when the window's picture holds a pixel that is not black. xwd's pixels
# are the last 640 x 480 x 4 bytes of its output.
lit() {
    local n
    n=$(xwd -silent -id "$1" 2>/dev/null | tail -c $((640 * 480 * 4)) | tr -d '\000' | head -c 1 | wc -c)
    [ "$n" -gt 0 ]
}

# One start with the renderer $1: "WINDOW_MS PICTURE_MS PEAK_KB THREADS".
one() {
    local start window picture id
    export COTA_RENDER_DRIVER=$1
    start=$(now_ms)
    start_game
    for _ in $(seq 4000); do
        id=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
        alive || fail "the game ended at start-up"
        sleep 0.002
    done
    [ -n "$id" ] || fail "no game window"
    window=$(( $(now_ms) - start ))
    for _ in $(seq 2000); do
        lit "$id" && break
        sleep 0.002
    done
    picture=$(( $(now_ms) - start ))
    sleep 1
    local peak threads
    peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$GAME_PID/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$GAME_PID/status")
    kill -TERM "$GAME_PID"
    wait_exit
    echo "$window $picture $peak $threads"
}

printf '%-9s %10s %14s %12s %8s\n' renderer "to window" "first picture" "peak memory" threads
for driver in auto software opengl; do
    for _ in $(seq "$RUNS"); do one "$driver"; done |
        awk -v d="$driver" 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < p { p = $2 } NR == 1 || $3 < m { m = $3 }
            { t = $4 } END { printf "%-9s %7d ms %11d ms %9.1f MB %8d\n", d, w, p, m / 1024, t }'
done
