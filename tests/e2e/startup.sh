#!/usr/bin/env bash
# Starting and leaving the installed game, and every broken start-up.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb

# Escape quits with status 0 after the loader's lines, in order.
start_game
wait_for "qbfont was set correctly"
wait_window
shot title-start
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "Escape ended with status $GAME_STATUS"
expected=$'cota start\nwidth: 320, height: 240\nloaded image data: 3 entries\nloaded appdata: 0 entries\nqbfont was set correctly'
[ "$(head -n 5 "$TMP/out")" = "$expected" ] || fail "start-up lines differ: $(head -n 5 "$TMP/out")"
[ ! -s "$TMP/err" ] || fail "unexpected standard error: $(cat "$TMP/err")"

# The window's close button quits with status 0 too.
start_game
wait_for "qbfont was set correctly"
wait_window
"$BUILD/bin/xclose" >/dev/null || fail "no window to close"
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "closing the window ended with status $GAME_STATUS"
# With SDL's own sound driver, on a machine with no sound card as on one
# with, the sound libraries' lines stay off standard error.
COTA_AUDIO_DRIVER=auto start_game
wait_for "qbfont was set correctly"
wait_window
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "Escape with SDL's sound driver ended with status $GAME_STATUS"
[ ! -s "$TMP/err" ] || fail "standard error while looking for a sound device: $(cat "$TMP/err")"

echo "startup: all checks passed"
