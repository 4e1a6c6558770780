#!/usr/bin/env bash
# Fuzzes a reader with libFuzzer for SECONDS (default 600) on four workers,
# then merges whatever new ground was covered into its committed corpus,
# fuzz/corpus/TARGET. TARGET is xmlapp (the application file, the default) or
# recording (recordings of runs).
#     scripts/fuzz.sh [SECONDS] [TARGET]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PLAY_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
SECONDS_TO_RUN=${1:-600}
TARGET=${2:-xmlapp}
DICT=()
[ "$TARGET" = xmlapp ] && DICT=(-dict="$ROOT/fuzz/xml.dict")
BUILD=$ROOT/build-fuzz
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCOTA_FUZZ=ON -DCOTA_TESTS=OFF -DCOTA_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "fuzz_$TARGET" -j"$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ROOT/fuzz/corpus/$TARGET"/* "$work/"
(cd "$work" && "$BUILD/bin/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" "${DICT[@]}" \
    -jobs=4 -workers=4 "$work" && grep -h "Done" fuzz-*.log | awk '{ print; runs += $2 } END { print runs " runs in all" }' \
    && rm -f fuzz-*.log)
"$BUILD/bin/fuzz_$TARGET" -merge=1 "$ROOT/fuzz/corpus/$TARGET" "$work" 2>&1 | tail -n 1
