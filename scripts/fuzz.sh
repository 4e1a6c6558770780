#!/usr/bin/env bash
# Fuzzes the application-file reader with libFuzzer for SECONDS (default 600)
# on four workers, then merges whatever new ground was covered into the
# committed corpus, fuzz/corpus/xmlapp.
#     scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PLAY_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
SECONDS_TO_RUN=${1:-600}
BUILD=$ROOT/build-fuzz
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCOTA_FUZZ=ON -DCOTA_TESTS=OFF -DCOTA_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_xmlapp -j"$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ROOT"/fuzz/corpus/xmlapp/* "$work/"
(cd "$work" && "$BUILD/bin/fuzz_xmlapp" -max_total_time="$SECONDS_TO_RUN" -dict="$ROOT/fuzz/xml.dict" \
    -jobs=4 -workers=4 "$work" && grep -h "Done" fuzz-*.log | awk '{ print; runs += $2 } END { print runs " runs in all" }')
"$BUILD/bin/fuzz_xmlapp" -merge=1 "$ROOT/fuzz/corpus/xmlapp" "$work" 2>&1 | tail -n 1
