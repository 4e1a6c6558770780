#!/usr/bin/env bash
# Measures the game's own CPU use while it idles for ten seconds on the title
# and then on the game scene, under a private X server, with SDL's software
# renderer (COTA_RENDER_DRIVER=opengl, say, for another).
#     scripts/idle-cpu.sh [BUILD_DIR]     (default: build)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD=${1:-$ROOT/build}
export COTA_BUILD_DIR=$BUILD COTA_SHOTS=$(mktemp -d)
source "$ROOT/tests/e2e/lib/common.sh"
install_game
start_xvfb
ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
measure() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(ticks)
    sleep 10
    after=$(ticks)
    awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.1f %% of one core\n", 100 * t / hz / 10 }'
}
start_game
wait_for "qbfont was set correctly"
wait_window
sleep 1
echo "title: $(measure)"
keys h e r o Return
sleep 2
echo "game scene: $(measure)"
keys Escape
wait_exit
