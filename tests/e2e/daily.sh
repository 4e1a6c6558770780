#!/usr/bin/env bash
# Today's run as a player meets it: --daily starts it at once, its recording
# names the day and draws the day's seeds, --runs marks it, F6 on the title
# continues it and, left, F2 turns to the week's daily runs. A board that
# cannot be reached is one line, and the offline daily is played.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
TODAY=$(date -u +%F)
FIRST=$(date -u -d "$TODAY 00:00:00" +%s)
RECS=$XDG_DATA_HOME/cota/recordings

start_game --daily
wait_for "^seed: [0-9a-z]{6} "
wait_window
name=$(sed -n 's/^seed: \([0-9a-z]*\) .*/\1/p' "$TMP/out" | head -n 1)
sleep 1.2
keys Right Right z
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
recordings=("$RECS"/*.rec)
[ "${#recordings[@]}" -eq 1 ] || fail "${#recordings[@]} recordings"
rec=${recordings[0]}
[ "$(sed -n 3,4p "$rec")" = "name $name
daily $TODAY" ] || fail "header: $(head -n 6 "$rec")"
sed -n 2p "$rec" | grep -qE "^args [^ ]*/cota$" || fail "args: $(sed -n 2p "$rec")"
[ "$(grep -m1 '^s ' "$rec")" = "s $FIRST" ] || fail "first seed $(grep -m1 '^s ' "$rec"), not the day's $FIRST"

"$PREFIX/bin/cota" --runs >"$TMP/runs"
grep -q "^Daily runs of the last 7 days$" "$TMP/runs" || fail "no daily runs in --runs: $(cat "$TMP/runs")"
grep -q " $name+ " "$TMP/runs" || fail "the daily run is not marked: $(cat "$TMP/runs")"

# F6 again: the same run goes on in the same recording; F4 leaves it.
start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.5
keys F6
sleep 1.5
keys Left F4 z
sleep 1.2
[ "$(ls "$RECS" | wc -l)" -eq 1 ] || fail "F6 made another recording: $(ls "$RECS")"
grep -q "^resume$" "$rec" || fail "the run was not continued"
keys F2 F2
shot daily-runs
rows=$(count_pixels "$SHOTS/daily-runs.png" 560x24+64+110 "r>0.9&&g>0.9&&b>0.9")
[ "$rows" -gt 100 ] || fail "no daily run on F2's second page ($rows pixels)"
keys a Escape
wait_exit

# A board that is not there: one line, the offline daily all the same.
mkdir -p "$XDG_CONFIG_HOME/cota"
printf 'server = http://127.0.0.1:9\nhandle = ann\n' >"$XDG_CONFIG_HOME/cota/settings.ini"
rm -f "$rec"
start_game --daily
wait_for "^seed: $name "
grep -q "^board http://127.0.0.1:9: POST /api/starts: cannot connect; today's run is played offline$" "$TMP/err" ||
    fail "no line about the board: $(cat "$TMP/err")"
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
echo "daily: ok"
