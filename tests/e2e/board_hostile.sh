#!/usr/bin/env bash
# A board that trickles its answer or announces 4 GB never holds the game:
# today's start asked of a trickling board is given up at once by SIGTERM
# or the window's close, and a huge answer is refused at once, the offline
# daily played instead.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
BOARD_PID=
trap 'cleanup; [ -n "$BOARD_PID" ] && kill "$BOARD_PID" 2>/dev/null || true' EXIT
mkdir -p "$XDG_CONFIG_HOME/cota"
printf 'handle = ann\n' >"$XDG_CONFIG_HOME/cota/settings.ini"

board() {
    [ -n "$BOARD_PID" ] && kill "$BOARD_PID" 2>/dev/null || true
    "$BUILD/bin/hostile-board" "$1" >"$TMP/board.out" &
    BOARD_PID=$!
    for _ in $(seq 100); do grep -q "^port" "$TMP/board.out" 2>/dev/null && break; sleep 0.05; done
    URL=http://127.0.0.1:$(sed -n 's/^port //p' "$TMP/board.out")
}

# Ends the game by `how` while it waits on the board: within a second.
ends_at_once() {
    local how=$1 start
    start=$(date +%s%N)
    if [ "$how" = close ]; then "$BUILD/bin/xclose" >/dev/null || fail "no window to close"
    else kill "-$how" "$GAME_PID"; fi
    for _ in $(seq 40); do alive || break; sleep 0.025; done
    local ms=$(( ($(date +%s%N) - start) / 1000000 ))
    alive && fail "$how: the game still waits on the board"
    [ "$ms" -le 1000 ] || fail "$how took $ms ms"
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "$how: status $GAME_STATUS"
    echo "ok: a trickling board, $how ended the game in $ms ms"
}

board trickle
for how in TERM INT HUP close; do
    start_game --daily --server "$URL"
    wait_for "cota start"
    wait_window
    sleep 1  # the start's request is on its way, a byte a second
    alive || fail "$how: the game ended by itself"
    ends_at_once "$how"
done

board huge
start_game --daily --server "$URL"
wait_window
for _ in $(seq 100); do grep -q "larger than 64 kB" "$TMP/err" && break; sleep 0.05; done
grep -q "board $URL: POST /api/starts: the answer is larger than 64 kB; today's run is played offline" "$TMP/err" ||
    fail "no line on the huge answer: $(cat "$TMP/err")"
wait_for "^seed: "
alive || fail "the game did not survive a huge answer"
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS after a huge answer"
echo "board_hostile: trickled and huge answers neither hold nor end the game"
