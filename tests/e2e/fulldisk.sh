#!/usr/bin/env bash
# The data folder on a small disk that is full: the game plays on with one
# warning and leaves no empty recording and no cut line; a cut line an older
# game left is never made whole. With room again, the next run is kept whole.
# A run continued on the full disk is cut in the middle of a check line;
# with room again it goes on from its last whole move, and says so once.
# A tmpfs is mounted in a mount namespace of the script's own; where the
# system allows none, the test is left out and says so.
if [ -z "${COTA_IN_NAMESPACE:-}" ]; then
    if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
        exec env COTA_IN_NAMESPACE=1 unshare -m --propagation private bash "$0"
    elif unshare -r -m true 2>/dev/null; then
        exec env COTA_IN_NAMESPACE=1 unshare -r -m --propagation private bash "$0"
    fi
    echo "left out: full disk (no tmpfs can be mounted here)"
    exit 0
fi
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb
mkdir -p "$XDG_DATA_HOME"
mount -t tmpfs -o size=64k none "$XDG_DATA_HOME" || { echo "left out: full disk (mount refused)"; exit 0; }
trap 'umount "$XDG_DATA_HOME"; cleanup' EXIT
DATA=$XDG_DATA_HOME/cota
RUNS=$DATA/runs.tsv
mkdir -p "$DATA/recordings"
# An older game's record cut in its recording's name, as a full disk left it,
# its killer as long as needed to leave 30 bytes in the file's last page:
# the next record's write is then cut short by the full disk.
printf 'date\tname\tseed\toutcome\tfloor\tlevel\texperience\tattack\tdefence\tmoves\tkiller\tcards\trecording\n' >"$RUNS"
cut_line() { printf '2026-12-21T07:08:26Z\tolder\t1\tquit\t1\t1\t0\t1\t0\t5\t%s\t1\t20261221-070826-ol' "$1"; }
pad=$((4096 - 30 - $(stat -c %s "$RUNS") - $(cut_line "" | wc -c)))
cut_line "$(head -c "$pad" /dev/zero | tr '\0' k)" >>"$RUNS"
dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=1k 2>/dev/null || true
cp "$RUNS" "$TMP/runs-before"

play_a_run() {
    start_game
    wait_for "qbfont was set correctly"
    wait_window
    keys $(echo "$1" | sed 's/./& /g') Return
    wait_for "^seed: $1 "
    sleep 1.2
    keys Up Left Escape
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "$1: status $GAME_STATUS"
}

play_a_run full
[ "$(grep -c '^cota: ' "$TMP/err")" -eq 1 ] || fail "not one warning: $(cat "$TMP/err")"
grep -q "No space left on device; the game goes on without it" "$TMP/err" || fail "warning: $(cat "$TMP/err")"
[ -z "$(ls "$DATA/recordings")" ] || fail "a recording was left: $(ls -l "$DATA/recordings")"
cmp -s "$RUNS" "$TMP/runs-before" || fail "runs.tsv changed on a full disk: $(tail -c 200 "$RUNS" | od -c | tail -n 3)"
echo "ok: a full disk, one warning, nothing cut or empty left"

rm "$XDG_DATA_HOME/filler"
play_a_run room
[ ! -s "$TMP/err" ] || fail "warnings with room: $(cat "$TMP/err")"
"$PREFIX/bin/cota" --runs >"$TMP/out" 2>"$TMP/err" || fail "--runs: status $?"
[ "$(cat "$TMP/err")" = "$RUNS:2: damaged record, skipped" ] || fail "the cut line: $(cat "$TMP/err")"
grep -q "older" "$TMP/out" && fail "the cut line was made whole: $(cat "$TMP/out")"
[ "$(grep -c "  room  " "$TMP/out")" -eq 2 ] || fail "the new run is not listed: $(cat "$TMP/out")"
rec=$DATA/recordings/$(tail -n 1 "$RUNS" | cut -f13)
"$PREFIX/bin/cota" --replay "$rec" --headless | grep -q "^quit floor 1 " || fail "the run's recording does not replay"

# Cut after move 170 where the next check line crosses into a page the disk
# no longer has: "resume" and the key fit, the check is cut in two.
cut=$DATA/recordings/20261221-080000-knight.rec
head -c 4069 "$(dirname "$0")/../data/recordings/v2-rests.rec" >"$cut"
[ "$(tail -n 1 "$cut")" = "c 170 1 1 8ab95091" ] || fail "the cut recording ends: $(tail -n 1 "$cut")"
dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=1k 2>/dev/null || true
continue_a_run() {
    start_game --resume "$cut"
    wait_window
    sleep 0.5
    keys "$@"
    sleep 0.5
    keys Escape
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "--resume: status $GAME_STATUS"
}
continue_a_run z
grep -q "No space left on device; the game goes on without it" "$TMP/err" || fail "warning: $(cat "$TMP/err")"
[ "$(tail -c 1 "$cut" | od -An -c | tr -d ' ')" != '\n' ] || fail "the full disk cut no line: $(tail -n 2 "$cut")"
tail -n 2 "$cut" | head -n 1 | grep -qx "k z" || fail "the key before the cut: $(tail -n 3 "$cut")"
rm "$XDG_DATA_HOME/filler"
continue_a_run z z
[ "$(cat "$TMP/err")" = "$cut: the recording was cut in the middle of a move; the run goes on from move 170" ] ||
    fail "the cut was not said once: $(cat "$TMP/err")"
got=$("$PREFIX/bin/cota" --replay "$cut" --headless) || fail "the continued recording does not replay: $got"
[ "$got" = "quit floor 1 level 1 moves 172" ] || fail "headless: '$got'"
echo "ok: a run cut by the full disk goes on from its last whole move"
echo "fulldisk: all checks passed"
