#!/usr/bin/env bash
# The mouse as a person uses it: the window's name says where the player is;
# a click walks along the floor, the pointer held still names what is under
# it, a click on a card of the hand chooses it and a second plays it, F4
# leaves the run for the title, whose name then offers to continue it,
# Escape closes the help. The run's recording holds the walk as arrows and
# ends as a quit. SDL's disk driver stands in for a sound card.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb

# The middle of the map cell dx, dy from the player's, in window pixels (the
# camera keeps the player on cell 13, 9 of the view; two pixels a pixel).
cell_px() { echo "$(( (13 + $1) * 24 + 12 )) $(( (9 + $2) * 24 + 12 ))"; }

# The free floor to the right of the start, read from the golden floors.
NAME=knight
GOLDEN=${COTA_SOURCE_DIR:-$(dirname "$0")/../..}/tests/golden/floors.txt
seedline=$(grep -m1 "^seed: $NAME " "$GOLDEN") || fail "no floors of $NAME in $GOLDEN"
right=$(grep -A40 -m1 -x -- "$seedline" "$GOLDEN" | tail -n 40 | awk '
    { i = index($0, "@"); if (i) { n = 0; while (substr($0, i + 2 * (n + 1), 1) == ".") n++; print n } }')
[ "${right:-0}" -ge 3 ] || fail "the start of $NAME no longer has floor to its right"
right=3  # as far as the light reaches at the start

export SDL_DISKAUDIOFILE=$TMP/sound.raw
COTA_AUDIO_DRIVER=disk start_game
wait_for "qbfont was set correctly"
wait_window
name_is "Crypt of the Ash Tyrant – F1: help"
keys $(echo "$NAME" | sed 's/./& /g') Return
wait_for "^seed: $NAME "
sleep 1.2
name_is "Crypt of the Ash Tyrant – $NAME, floor 1 – F1: help"
REC=("$XDG_DATA_HOME"/cota/recordings/*.rec)
[ -f "${REC[0]}" ] || fail "no recording"

# No key yet: nothing moved.
grep -q "^k " "${REC[0]}" && fail "a move before any click: $(cat "${REC[0]}")"
shot mouse-before
read -r px py < <(cell_px "$right" 0)
xdotool mousemove --window "$(window_id)" "$px" "$py" click 1
for _ in $(seq 60); do [ "$(grep -c '^k ' "${REC[0]}")" -ge "$right" ] && break; sleep 0.05; done
[ "$(grep -c '^k \^r$' "${REC[0]}")" -eq "$right" ] || fail "the walk: $(cat "${REC[0]}")"
[ "$(grep -c '^k ' "${REC[0]}")" -eq "$right" ] || fail "more than the walk: $(cat "${REC[0]}")"

# The pointer rests where the player now stands: the label above the log.
sleep 1
shot mouse-hover
[ "$(count_pixels "$SHOTS/mouse-hover.png" 400x20+0+360 'r>0.85&&g>0.85&&b>0.85')" -gt 100 ] || fail "no label under the pointer"
[ "$(count_pixels "$SHOTS/mouse-before.png" 400x20+0+360 'r>0.85&&g>0.85&&b>0.85')" -eq 0 ] || fail "a label before the mouse moved"

# A click on the heart of the hand opens the spell menu on it, and the band
# names it; a second click plays it.
xdotool mousemove --window "$(window_id)" $(( (23 + 8) * 2 )) $(( (7 + 9) * 2 )) click 1
sleep 0.6
[ "$(tail -n1 "${REC[0]}")" = "k s" ] || fail "the first click on the card: $(tail -n 3 "${REC[0]}")"
shot mouse-card
[ "$(count_pixels "$SHOTS/mouse-card.png" 400x20+0+360 'r>0.85&&g>0.85&&b>0.85')" -gt 100 ] || fail "no label of the card"
xdotool click 1
sleep 0.6
grep -q "^k z$" "${REC[0]}" || fail "the second click did not play it: $(tail -n 3 "${REC[0]}")"
# What happened was heard.
[ "$(od -An -v -tx2 "$TMP/sound.raw" | grep -cv '^[ 0]*$')" -gt 10 ] || fail "no sound was played"

# F1, then Escape closes the help and the game goes on.
xdotool mousemove --window "$(window_id)" 5 5
keys F1 Escape
sleep 0.3
alive || fail "Escape over the help ended the game"
# F4 asks; x plays on, z goes back to the title.
keys F4
shot mouse-leave
[ "$(count_pixels "$SHOTS/mouse-leave.png" 200x20+220+230 'r>0.85&&g>0.8&&b>0.55&&b<0.85')" -gt 500 ] || fail "no question"
keys x F4 z
sleep 1.2
name_is "Crypt of the Ash Tyrant – F1: help – F3: continue a run"
grep -Eq "^end quit [0-9]+ [0-9a-f]{8}$" "${REC[0]}" || fail "the recording does not end as a quit: $(tail -n 2 "${REC[0]}")"
tail -n1 "$XDG_DATA_HOME/cota/runs.tsv" | grep -q "	quit	" || fail "runs.tsv: $(cat "$XDG_DATA_HOME/cota/runs.tsv")"
shot mouse-title
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"

# Played again headless, the walk ends where it did.
out=$("$PREFIX/bin/cota" --replay "${REC[0]}" --headless)
[ "$out" = "quit floor 1 level 1 moves $(( right + 1 ))" ] || fail "replay: $out"
echo "mouse: all checks passed"
