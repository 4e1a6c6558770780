#!/usr/bin/env bash
# A broken application file or image ends start-up with status 1 and exactly
# one line on standard error. Needs no X server; in the sanitizer build it
# also proves that such a start-up releases everything it took.
source "$(dirname "$0")/lib/common.sh"
# A leak found at exit must not pass for the expected status 1.
export LSAN_OPTIONS="exitcode=23${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
GAME_DIR=$TMP/broken
mkdir -p "$GAME_DIR/bin"
cp "$BUILD/bin/cota" "$GAME_DIR/bin/"
cp "$BUILD"/*.png "$GAME_DIR/"
: >"$GAME_DIR/empty.png"
head -c 200 "$GAME_DIR/sprites.png" >"$GAME_DIR/truncated.png"
mkdir -p "$GAME_DIR/folder.png"
IMGS='<img src="font.png" name="qbfont"/><img src="sprites.png" name="images"/><img src="crown.png" name="crown"/>'
SCREEN='<screen width="320" height="240"/>'

check_broken() {
    local xml=$1 want=$2
    if [ "$xml" = "-" ]; then rm -f "$GAME_DIR/app.xml"; else printf '%s' "$xml" >"$GAME_DIR/app.xml"; fi
    local status=0
    (cd / && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME_DIR/bin/cota" >"$TMP/out" 2>"$TMP/raw") || status=$?
    # libpng reports a damaged file itself before the game does; that line is not ours.
    grep -v '^libpng ' "$TMP/raw" >"$TMP/err" || true
    [ "$status" -eq 1 ] || fail "status $status for: $xml"
    [ "$(wc -l <"$TMP/err")" -eq 1 ] || [ "$want" = "*tab*" ] || fail "not one error line for: $xml"
    case "$want" in
        "*tab*") [ "$(cat "$TMP/err")" = $'error: in XML tag [app > screen]\n\tscreen tag must have \'width\' & \'height\' attributes' ] \
                   || fail "wrong screen message: $(cat "$TMP/err")" ;;
        *'*') [[ "$(cat "$TMP/err")" == "${want%\*}"* ]] || fail "wanted '$want', got '$(cat "$TMP/err")'" ;;
        *) [ "$(cat "$TMP/err")" = "$want" ] || fail "wanted '$want', got '$(cat "$TMP/err")'" ;;
    esac
}

check_broken - "error loading app.xml file: *"
check_broken "<app><screen" "error loading app.xml file: *"
check_broken "<other/>" "error: missing XML root: app"
check_broken "<app>$IMGS</app>" "error: missing XML tag: [app > screen]"
check_broken "<app><screen width=\"abc\" height=\"240\"/>$IMGS</app>" "*tab*"
check_broken "<app><screen width=\"320\" height=\"0\"/>$IMGS</app>" "*tab*"
check_broken "<app><screen width=\"-5\" height=\"240\"/>$IMGS</app>" "*tab*"
check_broken "<app>$SCREEN<img name=\"x\"/></app>" "error: image tag must have attribute src"
check_broken "<app>$SCREEN<img src=\"\"/></app>" "error: image tag must have attribute src"
check_broken "<app>$SCREEN$IMGS<img src=\"font.png\" name=\"other\"/></app>" \
    "error: image 'src' (and 'name', if included) attributes must be unique"
check_broken "<app>$SCREEN<img src=\"missing.png\" name=\"qbfont\"/></app>" "IMG_LoadTexture Error: *"
for bad in empty.png truncated.png folder.png; do
    check_broken "<app>$SCREEN<img src=\"font.png\" name=\"qbfont\"/><img src=\"$bad\" name=\"images\"/></app>" \
        "IMG_LoadTexture Error: *"
done
check_broken "<app>$SCREEN<img src=\"font.png\" name=\"qbfont\"/><img src=\"crown.png\" name=\"crown\"/></app>" \
    "get_texture error: texture not found: images"
check_broken "<app>$SCREEN<img src=\"font.png\" name=\"qbfont\"/><img src=\"sprites.png\" name=\"images\"/></app>" \
    "get_texture error: texture not found: crown"
echo "broken start-up: all checks passed"
