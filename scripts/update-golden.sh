#!/usr/bin/env bash
# Regenerates tests/golden/floors.txt, the committed pictures of floors 1..12
# of a few names with the monster kinds marked, after a deliberate change to
# the floor generator. The end-to-end play script reads its route from the
# floors of knight here, so this one command keeps both in step:
#
#     scripts/update-golden.sh [BUILD_DIR]     (default: build)
#
# Review the diff before committing it: every changed line is a changed floor.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
# hero, abc and tyrant reach the boss floor between floors 5 and 12; zv09zf
# has the floor seed 0 on floor 1; knight is the floor tests/e2e/play.sh plays.
NAMES=(hero abc tyrant zv09zf knight)

cmake -S "$ROOT" -B "$BUILD" >/dev/null
cmake --build "$BUILD" --target cota-map >/dev/null
out="$ROOT/tests/golden/floors.txt"
{
    echo "// cota-map --kinds NAME 1 2 ... 12 for each name below; regenerate with"
    echo "// scripts/update-golden.sh [BUILD_DIR]"
    for name in "${NAMES[@]}"; do
        "$BUILD/bin/cota-map" --kinds "$name" $(seq 1 12)
    done
} >"$out"
echo "wrote $out"
