#!/usr/bin/env bash
# Hostile files in a copy of the installed game: each row changes one file and
# expects start-up to end with status 1 and its one line (two for the screen
# message), without a crash, a hang, a leak or a peak of 200 MB or more.
# Needs no X server, so the sanitizer build runs it too.
source "$(dirname "$0")/lib/common.sh"
# A sanitizer's report must not pass for the expected status 1.
export ASAN_OPTIONS="exitcode=21${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="exitcode=22${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="exitcode=23${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
PEAK_LIMIT_KB=$((200 * 1024))
install_game
INSTALLED=$PREFIX/lib/cota
GOOD_XML=$(cat "$INSTALLED/app.xml")
SCREEN='<screen width="320" height="240"/>'
IMGS='<img src="font.png" name="qbfont"/><img src="sprites.png" name="images"/><img src="crown.png" name="crown"/>'
ROWS=0

# A fresh copy of the installed folder in $GAME.
fresh_copy() {
    GAME=$TMP/game
    rm -rf "$GAME"
    cp -r "$INSTALLED" "$GAME"
}

# Runs the copy's game (or the command $4...) and checks the status, the
# first line of standard error and the number of its lines. WANT_STATUS,
# TIME_LIMIT and PEAK_KB change the status wanted (1), the seconds allowed (30)
# and the peak allowed (PEAK_LIMIT_KB) for one row.
expect() {
    local what=$1 want=$2 lines=${3:-1} status=0
    local want_status=${WANT_STATUS:-1} limit=${TIME_LIMIT:-30} peak_kb=${PEAK_KB:-$PEAK_LIMIT_KB}
    unset WANT_STATUS TIME_LIMIT PEAK_KB
    local cmd=("${@:4}")
    [ ${#cmd[@]} -gt 0 ] || cmd=("$GAME/bin/cota")
    (cd / && exec timeout -k 5 "$limit" /usr/bin/time -f '%M' -o "$TMP/peak" \
        env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${cmd[@]}" >"$TMP/out" 2>"$TMP/raw") \
        || status=$?
    # The sanitizer runtime also fails to read a too long executable path; that line is not ours.
    grep -aEv '^==[0-9]+==WARNING: reading executable name failed' "$TMP/raw" >"$TMP/err" || true
    ROWS=$((ROWS + 1))
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$what: did not end within $limit s"
    [ "$status" -eq "$want_status" ] || fail "$what: status $status"
    # time adds a line of its own when the command fails.
    local peak
    peak=$(tail -n 1 "$TMP/peak")
    [ "$peak" -lt "$peak_kb" ] || fail "$what: peak of $peak kB"
    [ "$(wc -l <"$TMP/err")" -eq "$lines" ] || fail "$what: not $lines line(s) on standard error"
    local first
    first=$(head -n 1 "$TMP/err")
    case "$want" in
        *'*') [[ "$first" == "${want%\*}"* ]] || fail "$what: wanted '$want', got '$first'" ;;
        *) [ "$first" = "$want" ] || fail "$what: wanted '$want', got '$first'" ;;
    esac
    echo "ok: $what (peak $peak kB)"
}

app_xml() { printf '%s' "$1" >"$GAME/app.xml"; }

# A PNG header and end, nothing between: a few bytes that claim a huge picture.
png_header() {
    printf "$1" >"$2"
    printf '\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82' >>"$2"
}

fresh_copy
{ printf '<app>'; head -c 120000 /dev/zero | tr '\0' 'x' | sed 's/xxx/<a>/g'; } >"$GAME/app.xml"
expect "app.xml nested 40000 deep" "error loading app.xml file: elements nested deeper than 64"

fresh_copy
rm "$GAME/app.xml" && mkdir "$GAME/app.xml"
expect "app.xml a directory" "error loading app.xml file: not a regular file"

fresh_copy
rm "$GAME/app.xml" && mkfifo "$GAME/app.xml"
expect "app.xml a FIFO" "error loading app.xml file: not a regular file"

fresh_copy
{ printf '%s' "$GOOD_XML"; head -c $((2 * 1024 * 1024 - ${#GOOD_XML})) /dev/zero | tr '\0' ' '; } >"$GAME/app.xml"
expect "app.xml of 2 MB" "error loading app.xml file: larger than 1 MB (2097152 bytes)"

for size in 'width="99999999999" height="240"' 'width="2147483647" height="240"' 'width="320" height="4097"'; do
    fresh_copy
    app_xml "<app><screen $size/>$IMGS</app>"
    expect "screen $size" "error: in XML tag [app > screen]" 2
done

fresh_copy
png_header '\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x5a\xa0\x00\x00\x5a\xa0\x08\x06\x00\x00\x00\x96\x7b\x54\x74' \
    "$GAME/sprites.png"
expect "sprites.png of 23200 x 23200" \
    "IMG_LoadTexture Error: $GAME/sprites.png is 23200 x 23200, larger than 4096 x 4096"

fresh_copy
png_header '\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x75\x30\x00\x00\x75\x30\x01\x00\x00\x00\x00\x4e\x5c\xc5\x17' \
    "$GAME/font.png"
expect "1-bit font.png of 30000 x 30000" \
    "IMG_LoadTexture Error: $GAME/font.png is 30000 x 30000, larger than 4096 x 4096"

for sheet in font sprites crown; do
    fresh_copy
    convert -size 1x1 xc:white "PNG32:$GAME/$sheet.png"
    expect "$sheet.png of 1 x 1" "error: image too small: $GAME/$sheet.png is 1 x 1, needs at least *"
done

fresh_copy
rm "$GAME/crown.png" && mkfifo "$GAME/crown.png"
expect "crown.png a FIFO" "IMG_LoadTexture Error: $GAME/crown.png: not a regular file"

fresh_copy
app_xml "<app>$SCREEN<img src=\"font.png&#10;\" name=\"qbfont\"/></app>"
expect "a line end in a path" "IMG_LoadTexture Error: Couldn't open $GAME/font.png\\n"

fresh_copy
app_xml "<app>$SCREEN<img src=\"&#27;[2J&#27;]0;title&#7;.png\" name=\"qbfont\"/></app>"
expect "escape sequences in a path" "IMG_LoadTexture Error: Couldn't open $GAME/\\x1b[2J\\x1b]0;title\\x07.png"
grep -q $'\x1b' "$TMP/err" && fail "a raw escape byte reached standard error"

# The executable under a path longer than the system lets readlink report:
# no call takes such a path whole, so it is reached one folder at a time.
fresh_copy
deep=$TMP/deep
mkdir "$deep"
name=$(printf 'd%.0s' $(seq 250))
(cd "$deep" && for _ in $(seq 20); do mkdir "$name" && cd "$name"; done && cp "$GAME/bin/cota" .)
printf 'cd "%s" && for _ in $(seq 20); do cd "%s"; done && exec env ./cota\n' "$deep" "$name" >"$TMP/run_deep.sh"
expect "an executable path of over 5000 characters" \
    "get_bin_path error: cannot read /proc/self/exe: File name too long" 1 bash "$TMP/run_deep.sh"
rm -rf "$deep"

# No /proc at all: an empty one mounted in a namespace of its own. The
# sanitizer runtimes cannot work without /proc, so their build leaves this out.
fresh_copy
if grep -q __asan_init "$GAME/bin/cota"; then
    echo "left out: no /proc (a sanitizer build)"
elif ! unshare -r -m true 2>/dev/null; then
    echo "left out: no /proc (this system allows no user namespaces)"
else
    expect "no /proc" "get_bin_path error: cannot read /proc/self/exe: No such file or directory" 1 \
        unshare -r -m sh -c 'mount -t tmpfs none /proc && exec "$0"' "$GAME/bin/cota"
fi

# Kept files: recordings, the runs file and the settings, each hostile in one
# way. A refusal is one line; nothing waits, and the peak stays within a few
# tens of MB of the game's own.
fresh_copy
COTA=$GAME/bin/cota
export XDG_DATA_HOME=$TMP/data XDG_CONFIG_HOME=$TMP/config
DATA=$XDG_DATA_HOME/cota
mkdir -p "$DATA" "$XDG_CONFIG_HOME/cota"
(cd / && /usr/bin/time -f '%M' -o "$TMP/peak" env SDL_VIDEODRIVER=dummy "$COTA" --version >/dev/null)
BASE_KB=$(tail -n 1 "$TMP/peak")
KEPT_KB=$((BASE_KB + 40 * 1024))
# The sanitizers' shadow memory and quarantine multiply every allocation:
# there the rows keep the table's own limit.
if grep -q __asan_init "$COTA"; then KEPT_KB=$PEAK_LIMIT_KB; fi
HDR='cota-recording 1\nargs cota\nname a\ncursor 0\nlog 0 0\n'
R=$TMP/r.rec

replay_row() {  # what, the recording's lines after the header, the line wanted
    printf "$HDR$2" >"$R"
    WANT_STATUS=2 TIME_LIMIT=10 PEAK_KB=$KEPT_KB expect "$1" "$3" 1 "$COTA" --replay "$R" --headless
}
replay_row "a key on frame 0, which no run reaches" 'k 0 z\n' "$R:6: a key token on frame 0, before the run's first frame"
replay_row "a key on frame 2^31 - 1" 'k 2147483647 z\n' "$R:6: frame 2147483647 is past 10000000, the last a recording may hold"
replay_row "an end on frame 2^31 - 1" 'end 2147483647 quit\n' "$R:6: frame 2147483647 is past 10000000, the last a recording may hold"
for kind in fifo folder zero big; do
    rm -rf "$R"
    case $kind in
        fifo) mkfifo "$R" ;;
        folder) mkdir "$R" ;;
        zero) ln -s /dev/zero "$R" ;;
        big) truncate -s 1G "$R" ;;
    esac
    why="not a regular file"
    [ $kind = big ] && why="larger than 4 MB (1073741824 bytes)"
    WANT_STATUS=2 TIME_LIMIT=10 PEAK_KB=$KEPT_KB expect "a recording that is a $kind" "$R: $why" 1 "$COTA" --replay "$R" --headless
done
rm -rf "$R"
# As many entries as a recording may hold, close to its size limit, then one more.
{ printf "$HDR"; seq 249999 | sed 's/^/s 1 /'; echo "end 2 quit"; } >"$R"
WANT_STATUS=0 TIME_LIMIT=10 PEAK_KB=$KEPT_KB expect "250000 entries" "" 0 "$COTA" --replay "$R" --headless
[ "$(cat "$TMP/out")" = "quit floor 1 level 1 moves 0" ] || fail "250000 entries: $(cat "$TMP/out")"
{ printf "$HDR"; seq 250000 | sed 's/^/s 1 /'; echo "end 2 quit"; } >"$R"
WANT_STATUS=2 TIME_LIMIT=10 PEAK_KB=$KEPT_KB expect "250001 entries" "$R:250006: more than 250000 keys and seeds" 1 \
    "$COTA" --replay "$R" --headless
echo "left out: a recording that cannot be read (EIO needs a failing disk)"

# A headless replay stopped by a signal says where, and does not end with 0.
printf "${HDR}k 9000000 z\n" >"$R"
(cd / && exec env SDL_VIDEODRIVER=dummy "$COTA" --replay "$R" --headless >"$TMP/out" 2>"$TMP/err") &
pid=$!
# As soon as it catches SIGTERM: its nine million frames take a headless
# replay a good part of a second, however fast a frame is.
for _ in $(seq 400); do
    mask=$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )) && break
    sleep 0.005
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "a replay stopped by SIGTERM: status $status"
[ "$(cat "$TMP/out")" = "stopped floor 1 level 1 moves 0" ] || fail "a stopped replay printed '$(cat "$TMP/out")'"
echo "ok: a headless replay stopped by SIGTERM"

RUNS=$DATA/runs.tsv
runs_row() {  # what, status, the first line wanted, lines
    WANT_STATUS=$2 TIME_LIMIT=10 PEAK_KB=$KEPT_KB expect "$1" "$3" "${4:-1}" "$COTA" --runs
}
for kind in fifo folder loop zero big; do
    rm -rf "$RUNS"
    case $kind in
        fifo) mkfifo "$RUNS" ;;
        folder) mkdir "$RUNS" ;;
        loop) ln -s "$RUNS" "$RUNS" ;;
        zero) ln -s /dev/zero "$RUNS" ;;
        big) truncate -s 200M "$RUNS" ;;
    esac
    why="not a regular file"
    [ $kind = loop ] && why="Too many levels of symbolic links"
    [ $kind = big ] && why="larger than 128 MB (209715200 bytes)"
    runs_row "runs.tsv that is a $kind" 1 "$RUNS: $why"
done
rm -rf "$RUNS"
head -c 100M /dev/urandom >"$RUNS"
runs_row "runs.tsv of 100 MB of random bytes" 0 "$RUNS:1: damaged record, skipped" 6
tail -n 1 "$TMP/err" | grep -q "^$RUNS: and [0-9]* more damaged records, skipped$" || fail "no count of the other damaged lines"
[ "$(cat "$TMP/out")" = "No runs yet." ] || fail "random runs.tsv: $(head -c 200 "$TMP/out")"
printf 'date\tname\tseed\toutcome\tfloor\tlevel\texperience\tattack\tdefence\tmoves\tkiller\tcards\trecording\n' >"$RUNS"
printf '2026-12-21T03:50:13Z\t\033]0;owned\007\t1\tdied\t1\t1\t0\t1\t0\t5\tcak\033[2Jey\t1\t-\n' >>"$RUNS"
runs_row "escape sequences in runs.tsv" 0 "" 0
grep -q $'\x1b' "$TMP/out" && fail "a raw escape byte reached standard output"
grep -q 'x1b]0;owned\\x07' "$TMP/out" || fail "the name is not shown escaped: $(cat "$TMP/out")"
rm -f "$RUNS"

SETTINGS=$XDG_CONFIG_HOME/cota/settings.ini
head -c 100M /dev/urandom >"$SETTINGS"
runs_row "settings.ini of 100 MB of random bytes" 0 "$SETTINGS:0: larger than 64 kB (104857600 bytes)"
head -c 60000 /dev/urandom >"$SETTINGS"
runs_row "settings.ini of 60 kB of random bytes" 0 "$SETTINGS:*" 6
tail -n 1 "$TMP/err" | grep -q "^$SETTINGS: and [0-9]* more bad lines, skipped$" || fail "no count of the other bad lines"
rm -f "$SETTINGS" && mkfifo "$SETTINGS"
runs_row "settings.ini that is a FIFO" 0 "$SETTINGS:0: not a regular file"
rm -f "$SETTINGS"
XDG_CONFIG_HOME=$TMP/afile
touch "$XDG_CONFIG_HOME"
runs_row "XDG_CONFIG_HOME a file" 0 "$XDG_CONFIG_HOME/cota/settings.ini:0: Not a directory"
XDG_CONFIG_HOME=$TMP/config

(
    unset XDG_DATA_HOME
    HOME=relhome runs_row "a relative HOME" 1 "cota: no data folder: HOME is not an absolute path"
    [ ! -e /relhome ] || fail "a folder was made under the working directory"
    XDG_DATA_HOME=$TMP/$(printf 'd%.0s' $(seq 4100)) runs_row "an XDG_DATA_HOME of 4100 characters" 1 \
        "cota: no data folder: the data folder's path is longer than 2048 bytes"
)

echo "hostile files: all $ROWS rows passed"
