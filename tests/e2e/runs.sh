#!/usr/bin/env bash
# A real game played to its death leaves one record and one recording; the
# recording played again in the window comes to the same summary screen (its
# bar aside), and headless it prints how the run ended. With record_runs = 0
# a game leaves nothing.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
mkdir -p "$XDG_CONFIG_HOME/cota"
echo "death_summary = 1" >"$XDG_CONFIG_HOME/cota/settings.ini"
RUNS=$XDG_DATA_HOME/cota/runs.tsv

# The keys of the committed early death: the same name walks the same way to
# the same monsters and waits for their blows.
REC=$(dirname "$0")/../data/recordings/early-death.rec
name=$(sed -n 's/^name //p' "$REC")
mapfile -t tokens < <(sed -n 's/^k [0-9]* //p' "$REC")

start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.5
keys $(echo "$name" | sed 's/./& /g') Return
wait_for "^seed: $name "
sleep 1.2
for t in "${tokens[@]}"; do
    case $t in
        ^u) keys Up ;; ^d) keys Down ;; ^l) keys Left ;; ^r) keys Right ;;
        *) keys "$t" ;;
    esac
done
for _ in $(seq 100); do grep -q "	died	" "$RUNS" 2>/dev/null && break; sleep 0.05; done
grep -q "	died	" "$RUNS" 2>/dev/null || fail "no record of the death"
sleep 1.5
shot runs-summary
# Return goes to the title, where F2 shows the run among the best.
keys Return
sleep 1.2
keys F2
shot runs-best
rows=$(convert "$SHOTS/runs-best.png" -crop 560x24+64+110 +repage -fx "(r>0.9&&g>0.9&&b>0.9)?1:0" -format '%[fx:round(mean*w*h)]' info:)
[ "$rows" -gt 100 ] || fail "no run in the best runs ($rows pixels)"
keys a
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"

[ "$(wc -l <"$RUNS")" -eq 2 ] || fail "runs.tsv: $(cat "$RUNS")"
head -n1 "$RUNS" | grep -q "^date	name	seed	outcome" || fail "no header in runs.tsv"
recordings=("$XDG_DATA_HOME"/cota/recordings/*.rec)
[ "${#recordings[@]}" -eq 1 ] || fail "${#recordings[@]} recordings"
made=${recordings[0]}
[ "$(basename "$made")" = "$(tail -n1 "$RUNS" | cut -f13)" ] || fail "the record names another recording"
IFS=$'\t' read -r _ rname _ outcome floor level _ _ _ moves killer _ _ < <(tail -n1 "$RUNS")
[ "$rname" = "$name" ] && [ "$killer" != "-" ] || fail "record: $(tail -n1 "$RUNS")"
want="$outcome floor $floor level $level moves $moves"

# In the window: the same end, the same screen.
start_game --replay "$made"
wait_window
wait_for "^$want\$" 400
sleep 1.5
shot runs-replay
# Above the replay's bar at the foot of the window, which only the replay has.
above() { convert "$SHOTS/$1.png" -crop 640x460+0+0 +repage "$TMP/$1-above.png"; }
above runs-summary
above runs-replay
diff=$(compare -metric AE "$TMP/runs-summary-above.png" "$TMP/runs-replay-above.png" null: 2>&1 || true)
[ "$diff" = "0" ] || fail "the replay's end screen differs in $diff pixels"
bar=$(convert "$SHOTS/runs-replay.png" -crop 640x20+0+460 +repage -fx "(r>0.8&&g>0.8&&b>0.8)?1:0" -format '%[fx:round(mean*w*h)]' info:)
[ "$bar" -gt 100 ] || fail "no bar under the replay ($bar pixels)"
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "replay status $GAME_STATUS"
[ "$(wc -l <"$RUNS")" -eq 2 ] || fail "the replay added a record"

got=$("$PREFIX/bin/cota" --replay "$made" --headless)
[ "$got" = "$want" ] || fail "headless: '$got', want '$want'"

# --runs names the recording and its folder, enough to play it again.
"$PREFIX/bin/cota" --runs >"$TMP/runs" || fail "--runs: status $?"
listed=$(awk '$2 == "'"$name"'" {print $NF; exit}' "$TMP/runs")
folder=$(sed -n 's/^The recordings are in \(.*\)\/; play one again with: .*/\1/p' "$TMP/runs")
[ "$listed" = "$(basename "$made")" ] && [ -n "$folder" ] || fail "--runs: $(cat "$TMP/runs")"
got=$("$PREFIX/bin/cota" --replay "$folder/$listed" --headless)
[ "$got" = "$want" ] || fail "the recording --runs names: '$got', want '$want'"

# A game quit with record_runs = 0 leaves neither file.
echo "record_runs = 0" >>"$XDG_CONFIG_HOME/cota/settings.ini"
start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.5
keys q u i t Return
wait_for "^seed: quit "
sleep 1.2
keys Up Up Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS with record_runs = 0"
[ "$(wc -l <"$RUNS")" -eq 2 ] || fail "record_runs = 0 added a record"
[ "$(ls "$XDG_DATA_HOME"/cota/recordings | wc -l)" -eq 1 ] || fail "record_runs = 0 made a recording"
echo "runs: all checks passed"
