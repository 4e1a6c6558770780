#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (unit, drawing and
# end-to-end tests under Xvfb), then the sanitizer build (address and
# undefined behaviour) with the unit tests, the soak test and the corpus replay.
# Both treat warnings, shadowed names included, as errors.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${TEST_PACKAGES[@]}"

cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOTA_TESTS=ON -DCOTA_BENCH=ON -DCOTA_WERROR=ON >/dev/null
cmake --build "$ROOT/build" -j"$JOBS"
[ -x "$ROOT/build/bin/cota-server" ] || { echo "cota-server was not built: its libraries are missing" >&2; exit 1; }
(cd "$ROOT/build" && ctest --output-on-failure --no-tests=error -j"$JOBS")

cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCOTA_SANITIZE=ON -DCOTA_TESTS=ON -DCOTA_BENCH=OFF -DCOTA_E2E=OFF -DCOTA_WERROR=ON >/dev/null
cmake --build "$ROOT/build-asan" -j"$JOBS"
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --no-tests=error -j"$JOBS" -LE e2e)
