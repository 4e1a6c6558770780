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
# first line of standard error and the number of its lines.
expect() {
    local what=$1 want=$2 lines=${3:-1} status=0
    local cmd=("${@:4}")
    [ ${#cmd[@]} -gt 0 ] || cmd=("$GAME/bin/cota")
    (cd / && exec timeout -k 5 30 /usr/bin/time -f '%M' -o "$TMP/peak" \
        env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${cmd[@]}" >"$TMP/out" 2>"$TMP/raw") \
        || status=$?
    # The sanitizer runtime also fails to read a too long executable path; that line is not ours.
    grep -Ev '^==[0-9]+==WARNING: reading executable name failed' "$TMP/raw" >"$TMP/err" || true
    ROWS=$((ROWS + 1))
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$what: did not end within 30 s"
    [ "$status" -eq 1 ] || fail "$what: status $status"
    # time adds a line of its own when the command fails.
    local peak
    peak=$(tail -n 1 "$TMP/peak")
    [ "$peak" -lt "$PEAK_LIMIT_KB" ] || fail "$what: peak of $peak kB"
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

echo "hostile files: all $ROWS rows passed"
