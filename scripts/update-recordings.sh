#!/usr/bin/env bash
# Makes the committed whole-game recordings in tests/data/recordings/ again
# with the scripted player (the v2-*.rec files; the version-1 files were made
# by an older game and are kept), and the expected end lines of all of them,
# after a deliberate change to the rules:
#
#     scripts/update-recordings.sh [BUILD_DIR]     (default: build)
#
# Review the new end lines before committing them: each one is how a whole
# game now ends.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
OUT="$ROOT/tests/data/recordings"

cmake -S "$ROOT" -B "$BUILD" -DCOTA_TESTS=ON >/dev/null
cmake --build "$BUILD" --target record-games cota >/dev/null
mkdir -p "$OUT"
rm -f "$OUT"/v2-*.rec
# Neither the player's settings nor records take part.
export XDG_CONFIG_HOME=/nonexistent/cota XDG_DATA_HOME=/nonexistent/cota
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$BUILD/bin/record-games" "$OUT"
{
    echo "# recording<TAB>the end line of cota --replay RECORDING --headless;"
    echo "# regenerate with scripts/update-recordings.sh [BUILD_DIR]"
    for f in "$OUT"/*.rec; do
        printf '%s\t%s\n' "$(basename "$f")" "$("$BUILD/bin/cota" --replay "$f" --headless)"
    done
} >"$OUT/expected.tsv"
cat "$OUT/expected.tsv"
