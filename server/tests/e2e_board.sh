#!/usr/bin/env bash
# Two players play today's run under a private X server against a board
# server on loopback (cota --daily --server URL, each with a handle of its
# own and a key the game makes): both get the same hidden day, both runs are
# replayed by the server and ranked on its board, and its page lists them.
source "$(dirname "$0")/../../tests/e2e/lib/common.sh"
install_game
start_xvfb
SERVER_PID=
trap 'cleanup; [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true' EXIT

mkdir -p "$TMP/board"
XDG_DATA_HOME=$TMP/board "$BUILD/bin/cota-server" --listen 127.0.0.1:0 --workers 2 >"$TMP/server.out" 2>"$TMP/server.err" &
SERVER_PID=$!
for _ in $(seq 200); do grep -q "listening on" "$TMP/server.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$TMP/server.out")
[ -n "$PORT" ] || fail "the server did not start: $(cat "$TMP/server.err")"
URL=http://127.0.0.1:$PORT

# GET on the server, the body alone (no curl needed).
http_get() {
    exec 5<>"/dev/tcp/127.0.0.1/$PORT"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&5
    timeout 10 cat <&5 | sed '1,/^\r$/d'
    exec 5<&-
}

# One player: their own folders, their handle in the settings, a few moves
# of today's run (each their own: a run repeating another's is a copy), then
# Escape, which leaves the run and sends it.
play() {
    local handle=$1
    shift
    export XDG_CONFIG_HOME=$TMP/$handle/config XDG_DATA_HOME=$TMP/$handle/data
    mkdir -p "$XDG_CONFIG_HOME/cota"
    printf 'handle = %s\n' "$handle" >"$XDG_CONFIG_HOME/cota/settings.ini"
    start_game --daily --server "$URL"
    wait_window
    sleep 1.5
    keys "$@"
    shot "board-$handle"
    keys Escape
    wait_exit 400
    [ "$GAME_STATUS" -eq 0 ] || fail "$handle: status $GAME_STATUS"
    [ "$(stat -c %a "$XDG_DATA_HOME/cota/board.key")" = 600 ] || fail "$handle: the key file is not 0600"
}

play alice z z z Right Down Left z z
play bob z Right z z Down z Left z
for _ in $(seq 100); do
    board=$(http_get /api/board)
    grep -q '"handle":"alice"' <<<"$board" && grep -q '"handle":"bob"' <<<"$board" && break
    sleep 0.1
done
grep -q '"handle":"alice"' <<<"$board" || fail "alice is not on the board: $board"
grep -q '"handle":"bob"' <<<"$board" || fail "bob is not on the board: $board"
# The same day for both: one name in both recordings, the server's.
names=$(for h in alice bob; do sed -n 3p "$TMP/$h"/data/cota/recordings/*.rec; done | sort -u | wc -l)
[ "$names" -eq 1 ] || fail "the two players played different days"
# Ranked only from the replay: the moves the board shows are the recording's.
for h in alice bob; do
    rec=$(ls "$TMP/$h"/data/cota/recordings/*.rec | head -n1)
    moves=$(awk '$1 == "end" { m = $3 } END { print m }' "$rec")
    grep -q "\"handle\":\"$h\",\"id\":[0-9]*,\"level\":[0-9]*,\"moves\":$moves," <<<"$board" ||
        fail "$h: the board does not show its $moves moves: $board"
done
page=$(http_get /)
grep -q '>alice<' <<<"$page" && grep -q '>bob<' <<<"$page" || fail "the board page does not list both"
echo "board: two players, one day, both runs replayed and ranked"
