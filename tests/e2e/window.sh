#!/usr/bin/env bash
# The window a player sees on a desktop: its name and icon, the help on F1,
# a larger window with --scale, fullscreen on F11 under a window manager, the
# quit question of confirm_quit, the message history, and the signals.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb 1280x800

# The game window's inner size as WxH.
window_size() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(window_id)")"
    echo "${WIDTH}x${HEIGHT}"
}
# Waits up to two seconds for the window to reach a size.
wait_size() {
    for _ in $(seq 40); do [ "$(window_size)" = "$1" ] && return 0; sleep 0.05; done
    fail "the window is $(window_size), not $1"
}
# A screenshot of the game's window alone, wherever it was placed.
shot() { sleep 0.3; import -window "$(window_id)" "$SHOTS/$1.png"; }
quit_game() {
    keys Escape
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
}
# Parchment-coloured pixels (light, yellowish) of a screenshot's region.
parchment() { count_pixels "$1" "$2" 'r>0.85&&g>0.8&&b>0.55&&b<0.85'; }

# With no settings the window is today's, now with a name and the crown.
start_game
wait_for "qbfont was set correctly"
wait_window
wait_size 640x480
props=$(xprop -id "$(window_id)" _NET_WM_ICON)
grep -q 'Icon (32 x 32):' <<<"$props" || fail "no icon: $(head -c 200 <<<"$props")"
# The name says where the player is, and where the help is.
name_is "Crypt of the Ash Tyrant – F1: help"

# F1 over the title: parchment fills the screen; another key hides it and
# types nothing into the name.
shot window-title
[ "$(parchment "$SHOTS/window-title.png" 600x440+20+20)" -lt 100 ] || fail "parchment before F1"
keys F1
shot window-help-title
[ "$(parchment "$SHOTS/window-help-title.png" 600x440+20+20)" -gt 100000 ] || fail "no help after F1"
keys a
shot window-help-closed
[ "$(parchment "$SHOTS/window-help-closed.png" 600x440+20+20)" -lt 100 ] || fail "help stays after a key"
keys b Return
wait_for "^seed: b  "
grep -q "^seed: b  " "$TMP/out" || fail "the key that closed the help reached the name"
name_is "Crypt of the Ash Tyrant – b, floor 1 – F1: help"
sleep 1
# The heart's lines in the message history, and F1 there with floor and seed.
keys s z Tab
shot window-history
[ "$(count_pixels "$SHOTS/window-history.png" 630x60+0+420 'r>0.85&&g>0.85')" -gt 100 ] || fail "no lines in the history"
keys x F1
shot window-help-game
[ "$(parchment "$SHOTS/window-help-game.png" 600x440+20+20)" -gt 100000 ] || fail "no help in the dungeon"
keys space
quit_game
# F1 and Tab print their key lines as every key without a token does.
grep -q "^k 1073741882$" "$TMP/out" || fail "no key line for F1"

# --scale 3: three screen pixels for each of the picture's.
start_game --scale 3
wait_for "qbfont was set correctly"
wait_window
wait_size 960x720
quit_game
# The settings file's scale, and the command line over it.
mkdir -p "$XDG_CONFIG_HOME/cota"
echo "scale = 1" >"$XDG_CONFIG_HOME/cota/settings.ini"
for run in "320x240" "960x720 --scale 3"; do
    set -- $run
    size=$1
    shift
    start_game "$@"
    wait_for "qbfont was set correctly"
    wait_window
    wait_size "$size"
    quit_game
done
rm "$XDG_CONFIG_HOME/cota/settings.ini"

# Under a window manager F11 fills the screen, the picture scaled by whole
# multiples (3 on 1280x800) and centred; F11 again gives back 640x480.
start_wm
trap 'kill $WM_PID 2>/dev/null || true; cleanup' EXIT
start_game
wait_for "qbfont was set correctly"
wait_window
wait_size 640x480
keys F11
wait_size 1280x800
shot window-fullscreen
# The crown (black beyond the 960x720 picture, lit inside it).
[ "$(count_pixels "$SHOTS/window-fullscreen.png" 160x800+0+0 'r+g+b>0.05')" -eq 0 ] || fail "drawing left of the picture"
[ "$(count_pixels "$SHOTS/window-fullscreen.png" 192x192+544+220 'r>0.6&&g>0.5&&b<0.4')" -gt 1000 ] || fail "no crown at three times its size"
keys F11
wait_size 640x480
quit_game
kill $WM_PID 2>/dev/null || true

# confirm_quit: Escape asks; x goes on, z quits with status 0.
mkdir -p "$XDG_CONFIG_HOME/cota"
echo "confirm_quit = 1" >"$XDG_CONFIG_HOME/cota/settings.ini"
start_game
wait_for "qbfont was set correctly"
wait_window
keys Escape
sleep 0.3
alive || fail "Escape ended the game with confirm_quit"
shot window-quitask
[ "$(parchment "$SHOTS/window-quitask.png" 100x20+270+230)" -gt 500 ] || fail "no question"
keys x
sleep 0.3
alive || fail "x ended the game"
keys Escape z
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "z quit with status $GAME_STATUS"
[ ! -s "$TMP/err" ] || fail "standard error: $(cat "$TMP/err")"

# SIGTERM and SIGINT end it at once, question or not, with status 0.
for sig in TERM INT; do
    start_game
    wait_for "qbfont was set correctly"
    wait_window
    kill -s "$sig" "$GAME_PID"
    wait_exit 40  # the loop may be sleeping through a quiet half second
    [ "$GAME_STATUS" -eq 0 ] || fail "SIG$sig gave status $GAME_STATUS"
done
echo "window: all checks passed"
