#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (e.g. power5).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PLAY_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build" --target cota -j"$JOBS"
exec "$ROOT/build/bin/cota" "$@"
