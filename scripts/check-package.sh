#!/usr/bin/env bash
# Builds the Debian package from build/, checks it with lintian, installs it
# on this machine with apt-get, starts the installed game under a private X
# server, quits it with Escape, and removes the package again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${PACKAGE_PACKAGES[@]}" xvfb xdotool
BUILD_DIR=$ROOT/build
cmake --build "$BUILD_DIR" -j"$JOBS" --target package
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
DEB=$BUILD_DIR/cota_${VERSION}_$(dpkg --print-architecture).deb
lintian --fail-on error "$DEB"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
remove() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y cota >/dev/null || true; }
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$DEB"

export COTA_BUILD_DIR=$BUILD_DIR
source "$ROOT/tests/e2e/lib/common.sh"
trap 'cleanup; remove' EXIT
[ -x /usr/games/cota ] || fail "no /usr/games/cota"
[ "$(man -w cota)" = /usr/share/man/man6/cota.6.gz ] || fail "man cota does not find the page"
start_xvfb
(cd "$TMP" && exec env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy /usr/games/cota \
    >"$TMP/out" 2>"$TMP/err") &
GAME_PID=$!
wait_for "qbfont was set correctly"
wait_window
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "the installed game ended with status $GAME_STATUS"
echo "package: installed, started, quit and removed"
