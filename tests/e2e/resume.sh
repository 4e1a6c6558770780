#!/usr/bin/env bash
# A run played, left with Escape, continued with --resume, played on and left
# again is one recording; F3 on the title then lists it with its new move
# count, and Return there continues it once more.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
RUNS=$XDG_DATA_HOME/cota/runs.tsv
# The moves of the runs file's last line, and the number of its lines.
last_moves() { tail -n1 "$RUNS" | cut -f10; }

start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.5
keys a g a i n Return
wait_for "^seed: again "
sleep 1.2
keys z z z z z Right Down
sleep 0.3
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
recordings=("$XDG_DATA_HOME"/cota/recordings/*.rec)
[ "${#recordings[@]}" -eq 1 ] || fail "${#recordings[@]} recordings"
made=${recordings[0]}
first=$(last_moves)
[ "$first" -ge 5 ] || fail "only $first moves before Escape"
tail -n1 "$made" | grep -q "^end quit $first " || fail "the recording ends: $(tail -n1 "$made")"

# Continued: the same run, the same recording, on from where it was left.
start_game --resume
wait_window
sleep 0.8
shot resume-continued
keys z z z z Left Up
sleep 0.3
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after --resume"
[ "$(ls "$XDG_DATA_HOME"/cota/recordings | wc -l)" -eq 1 ] || fail "--resume made a new recording"
[ "$(grep -c '^resume$' "$made")" -eq 1 ] || fail "no resume line in $(basename "$made")"
second=$(last_moves)
[ "$second" -ge $((first + 4)) ] || fail "$second moves after the resume, $first before"
[ "$(tail -n1 "$RUNS" | cut -f13)" = "$(basename "$made")" ] || fail "the new record names another recording"
[ "$(wc -l <"$RUNS")" -eq 3 ] || fail "runs.tsv: $(cat "$RUNS")"
want="quit floor $(tail -n1 "$RUNS" | cut -f5) level $(tail -n1 "$RUNS" | cut -f6) moves $second"
got=$("$PREFIX/bin/cota" --replay "$made" --headless)
[ "$got" = "$want" ] || fail "headless: '$got', want '$want'"
# --runs shows the run once, with its new moves.
[ "$("$PREFIX/bin/cota" --runs | grep -c "Z  again ")" -eq 2 ] || fail "--runs: $("$PREFIX/bin/cota" --runs)"

# F3 on the title: the run with its new move count under the pointer.
start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.8
keys F3
shot resume-list
# The pointer's bar behind the first run's row, its text in white.
bar=$(convert "$SHOTS/resume-list.png" -crop 560x20+28+112 +repage -fx "(r>0.3&&r<0.4&&g>0.25&&g<0.3&&b<0.1)?1:0" -format '%[fx:round(mean*w*h)]' info:)
[ "$bar" -gt 1000 ] || fail "no pointer bar in the list ($bar pixels)"
ink=$(convert "$SHOTS/resume-list.png" -crop 560x20+28+112 +repage -fx "(r>0.9&&g>0.9&&b>0.9)?1:0" -format '%[fx:round(mean*w*h)]' info:)
[ "$ink" -gt 200 ] || fail "no run in the list ($ink pixels)"
# Return continues it; Escape leaves it a third time.
keys Return
sleep 0.8
keys z z
sleep 0.3
keys Escape
wait_exit
[ "$(grep -c '^resume$' "$made")" -eq 2 ] || fail "F3's Return did not continue the run"
[ "$(last_moves)" -eq $((second + 2)) ] || fail "$(last_moves) moves after F3, $second before"
got=$("$PREFIX/bin/cota" --replay "$made" --headless)
[ "${got##* }" = "$((second + 2))" ] || fail "headless after F3: '$got'"
echo "resume: all checks passed"
