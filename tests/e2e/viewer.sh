#!/usr/bin/env bash
# A committed recording watched in the window: paused, stepped a move on and
# back, sent to a move typed in, its bar read off the screen, then taken over
# and played on for a move, which leaves a new recording that starts with the
# replayed lines and names the one it came from.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
REC=$(cd "$(dirname "$0")/../data/recordings" && pwd)/v2-rests.rec
RECS=$XDG_DATA_HOME/cota/recordings

# The bar's rows of a screenshot (the bottom 10 of 240, scaled by two).
bar() { convert "$SHOTS/$1.png" -crop 640x20+0+460 +repage "$TMP/$1-bar.png"; }
same() { [ "$(compare -metric AE "$TMP/$1-bar.png" "$TMP/$2-bar.png" null: 2>&1 || true)" = "0" ]; }
# Light pixels (the bar's text) in the bar.
ink() { convert "$TMP/$1-bar.png" -fx "(r>0.8&&g>0.8&&b>0.8)?1:0" -format '%[fx:round(mean*w*h)]' info:; }

start_game --replay "$REC"
wait_window
sleep 1.5
keys space
keys 1 2 0 Return
shot viewer-120
bar viewer-120
[ "$(ink viewer-120)" -gt 200 ] || fail "no text in the bar"
keys Right
shot viewer-121
bar viewer-121
same viewer-120 viewer-121 && fail "a move on did not change the bar"
keys Left
shot viewer-back
bar viewer-back
same viewer-120 viewer-back || fail "a move back is not where the bar was"
# Paused, nothing moves on.
sleep 1
shot viewer-still
bar viewer-still
same viewer-120 viewer-still || fail "the paused replay went on"
# The last move and back to the one typed.
keys End
shot viewer-end
bar viewer-end
same viewer-120 viewer-end && fail "End did not move"
keys 1 2 0 Return
[ -e "$RECS" ] && fail "the replay wrote a recording"

# Taken over at move 120: one move more, then Escape.
keys t
sleep 0.3
keys z
sleep 0.5
shot viewer-taken
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
made=("$RECS"/*.rec)
[ "${#made[@]}" -eq 1 ] || fail "${#made[@]} recordings"
grep -qx "from v2-rests.rec" "${made[0]}" || fail "the recording does not name its source"
tail -n1 "${made[0]}" | grep -q "^end quit 121 " || fail "the taken-over run ended: $(tail -n1 "${made[0]}")"
# Its lines up to move 120 are the source's, the "from" line aside.
upto=$(grep -n "^c 120 " "$REC" | cut -d: -f1)
diff <(head -n "$upto" "$REC") <(grep -vx "from v2-rests.rec" "${made[0]}" | head -n "$upto") >/dev/null ||
    fail "the taken-over recording does not start with the replayed lines"
got=$("$PREFIX/bin/cota" --replay "${made[0]}" --headless)
[ "${got%% *}" = "quit" ] && [ "${got##* }" = "121" ] || fail "headless: '$got'"
echo "viewer: all checks passed"
