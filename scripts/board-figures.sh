#!/usr/bin/env bash
# Runs the board's load (two cota-server processes on one private PostgreSQL,
# 1,000 uploads, 50 at a time) and writes its figures into the README's
# "Run a board" section, between its figure marks.
#
#     scripts/board-figures.sh [BUILD_DIR]     (default: build)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" -j"$JOBS" --target board-load >/dev/null
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software COTA_DATA_DIR="$BUILD" COTA_BIN_DIR="$BUILD/bin" \
    timeout 900 "$BUILD/bin/board-load" 1000 50 >"$OUT"
fig() { awk -v k="$1" '$1 == k { print $2 }' "$OUT"; }
TABLE=$(cat <<TABLE
| Two servers, 4 workers each, one PostgreSQL, on $(nproc) cores | |
|---|---|
| uploads verified and ranked, 50 at a time | $(fig runs) in $(fig seconds) s: $(fig submissions_per_second) a second |
| runs on each board, twice, lost | $(fig board_a_runs) and $(fig board_b_runs), $(fig board_a_twice), $(fig board_a_lost) |
| answers 503 (sent again after Retry-After) | $(fig busy_answers) |
| one worker for a run of $(fig moves_per_run) moves | $(fig worker_ms_per_run) ms; one refusing at the first line $(fig worker_start_ms) ms |
| verification per 1,000 moves of such runs | $(fig worker_ms_per_1000_moves) ms |
| peak memory: each server, one worker | $(( $(fig server_a_peak_kb) / 1024 )) MB and $(( $(fig server_b_peak_kb) / 1024 )) MB, $(( $(fig worker_peak_kb) / 1024 )) MB |
TABLE
)
START='<!-- board figures -->'
END='<!-- end of board figures -->'
awk -v start="$START" -v end="$END" -v table="$TABLE" '
    $0 == start { print; print table; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$ROOT/README.md" >"$ROOT/README.md.new"
mv "$ROOT/README.md.new" "$ROOT/README.md"
echo "$TABLE"
