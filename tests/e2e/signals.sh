#!/usr/bin/env bash
# Signals end the game as Escape does, whenever they come: on the idle title,
# in a game left waiting (its run recorded as quit), in the middle of a fade,
# during a replay. A closed standard output does not end it at all.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
RUNS=$XDG_DATA_HOME/cota/runs.tsv

# Sends the signal and waits for the end: within half a second, status 0.
signal_ends() {
    local sig=$1 what=$2 start
    start=$(date +%s%N)
    kill "-$sig" "$GAME_PID"
    for _ in $(seq 40); do alive || break; sleep 0.025; done
    local ms=$(( ($(date +%s%N) - start) / 1000000 ))
    alive && fail "$what: still running after SIG$sig"
    [ "$ms" -le 500 ] || fail "$what: SIG$sig took $ms ms"
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "$what: status $GAME_STATUS after SIG$sig"
    echo "ok: $what, SIG$sig ended it in $ms ms"
}

start_game
wait_for "qbfont was set correctly"
wait_window
sleep 1.5  # asleep between two animation phases
signal_ends HUP "the idle title"

start_game
wait_for "qbfont was set correctly"
wait_window
keys w a i t Return
wait_for "^seed: wait "
sleep 1.5
signal_ends TERM "a game waiting for a key"
tail -n 1 "$RUNS" | grep -q "	wait	.*	quit	" || fail "no quit record: $(tail -n 1 "$RUNS")"
rec=$XDG_DATA_HOME/cota/recordings/$(tail -n 1 "$RUNS" | cut -f13)
tail -n 1 "$rec" | grep -Eq "^end quit [0-9]+ [0-9a-f]{8}$" || fail "the recording has no end: $(tail -n 1 "$rec")"

start_game
wait_for "qbfont was set correctly"
wait_window
keys f a d e
xdotool key Return
sleep 0.1  # the fade to the first floor is running
signal_ends USR1 "a fade"

start_game --replay "$(dirname "$0")/../data/recordings/rests.rec"
wait_window
sleep 0.5
signal_ends INT "a replay in the window"
[ "$(wc -l <"$RUNS")" -eq 2 ] || fail "a replay or a fade added a record"

# Standard output closed from the start: the game plays on, its lines lost.
(cd / && exec env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$PREFIX/bin/cota" \
    > >(true) 2>"$TMP/err") &
GAME_PID=$!
wait_window
keys p i p e Return
sleep 1.5
alive || fail "a closed standard output ended the game"
keys Up Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS with a closed standard output"
tail -n 1 "$RUNS" | grep -q "	pipe	.*	quit	" || fail "no record with a closed standard output"
rec=$XDG_DATA_HOME/cota/recordings/$(tail -n 1 "$RUNS" | cut -f13)
grep -q "^k \\^u$" "$rec" || fail "the recording lost its keys: $(cat "$rec")"
echo "signals: all checks passed"
