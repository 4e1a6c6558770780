# Shared by the end-to-end scripts: a private X server, the game installed
# into a temporary prefix, keys sent with xdotool, screenshots.
set -euo pipefail
BUILD=${COTA_BUILD_DIR:?COTA_BUILD_DIR must name the build directory}
SHOTS=${COTA_SHOTS:-$BUILD/screenshots}
TMP=$(mktemp -d)
XVFB_PID=
GAME_PID=
mkdir -p "$SHOTS"
# The player's own settings and records are never read or written.
export XDG_CONFIG_HOME=$TMP/config XDG_DATA_HOME=$TMP/data

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$TMP"/out "$TMP"/err; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; } >&2; done
    exit 1
}

# An X server of the window's size (or of the size given), on a display
# number it picks itself.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-640x480}x24" -nolisten tcp 3>"$TMP/display" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.05; done
    [ -s "$TMP/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$TMP/display")
}

# A window manager on the X server, WM_PID. A window SDL maps while openbox
# starts may never be shown, and SDL then waits for it for ever: openbox
# sets the root's work area once it has taken the screen.
start_wm() {
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    for _ in $(seq 200); do
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q CARDINAL && return 0
        sleep 0.05
    done
    fail "the window manager did not start"
}

install_game() {
    PREFIX=$TMP/prefix
    cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
}

# Starts the installed game from an unrelated working directory, with SDL's
# renderer COTA_RENDER_DRIVER (software by default) and sound driver
# COTA_AUDIO_DRIVER (dummy by default); auto names none: SDL's own choice.
start_game() {
    # env takes its -u options before any NAME=VALUE.
    local unset=(-u SDL_VIDEODRIVER) set=()
    if [ "${COTA_RENDER_DRIVER:-}" = auto ]; then unset+=(-u SDL_RENDER_DRIVER)
    else set+=("SDL_RENDER_DRIVER=${COTA_RENDER_DRIVER:-software}"); fi
    if [ "${COTA_AUDIO_DRIVER:-}" = auto ]; then unset+=(-u SDL_AUDIODRIVER)
    else set+=("SDL_AUDIODRIVER=${COTA_AUDIO_DRIVER:-dummy}"); fi
    (cd / && exec env "${unset[@]}" "${set[@]}" "$PREFIX/bin/cota" "$@" \
        >"$TMP/out" 2>"$TMP/err") &
    GAME_PID=$!
}

# True while the game runs (an ended game stays a zombie until waited for).
alive() {
    local state
    state=$(ps -o stat= -p "$GAME_PID" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

# Waits until standard output holds a line matching the pattern.
wait_for() {
    local pattern=$1 tries=${2:-200}
    for _ in $(seq "$tries"); do
        grep -qE -- "$pattern" "$TMP/out" 2>/dev/null && return 0
        alive || break
        sleep 0.05
    done
    fail "no output line matching '$pattern'"
}

# Waits for the game's window to be shown, and for SDL to take the focus.
wait_window() {
    timeout 10 xdotool search --sync --onlyvisible --pid "$GAME_PID" >/dev/null || fail "no game window"
    sleep 0.5
}

# Keys one at a time, slower than a frame, so that none is lost.
keys() {
    for k in "$@"; do xdotool key "$k"; sleep 0.08; done
}

shot() { sleep 0.3; import -window root "$SHOTS/$1.png"; }

# Waits for the game to end; its exit status in GAME_STATUS.
wait_exit() {
    local tries=${1:-100}
    for _ in $(seq "$tries"); do
        alive || break
        sleep 0.05
    done
    alive && fail "the game did not end"
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=
}

# How many pixels of the region WxH+X+Y of a screenshot pass an fx test.
count_pixels() {
    local file=$1 region=$2 test=$3
    convert "$file" -crop "$region" +repage -fx "($test)?1:0" -format '%[fx:round(mean*w*h)]' info:
}
# The game's window.
window_id() { xdotool search --onlyvisible --pid "$GAME_PID" | head -n 1; }
# Waits until the game's window has the name $1.
name_is() {
    local got
    for _ in $(seq 40); do
        got=$(xdotool getwindowname "$(window_id)")
        [ "$got" = "$1" ] && return 0
        sleep 0.05
    done
    fail "window name '$got', not '$1'"
}
