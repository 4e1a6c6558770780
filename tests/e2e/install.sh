#!/usr/bin/env bash
# The installed layout, and the game started the way a desktop menu starts it.
source "$(dirname "$0")/lib/common.sh"
install_game
for f in lib/cota/bin/cota lib/cota/app.xml lib/cota/font.png lib/cota/sprites.png lib/cota/crown.png \
         bin/cota-map share/applications/org.ashtyrant.Cota.desktop \
         share/metainfo/org.ashtyrant.Cota.metainfo.xml \
         share/icons/hicolor/32x32/apps/org.ashtyrant.Cota.png \
         share/icons/hicolor/256x256/apps/org.ashtyrant.Cota.png; do
    [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
[ -L "$PREFIX/bin/cota" ] || fail "bin/cota is not a link"
[ ! -e "$PREFIX/app.xml" ] || fail "app.xml landed in the prefix itself"
desktop-file-validate "$PREFIX/share/applications/org.ashtyrant.Cota.desktop" || fail "desktop file invalid"
appstreamcli validate --no-net "$PREFIX/share/metainfo/org.ashtyrant.Cota.metainfo.xml" >/dev/null \
    || fail "metainfo invalid"
[ "$(identify -format '%w %h' "$PREFIX/share/icons/hicolor/256x256/apps/org.ashtyrant.Cota.png")" = "256 256" ] \
    || fail "icon size"

# Start it with the desktop entry's own command, found on PATH, from $HOME.
cmd=$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/org.ashtyrant.Cota.desktop")
[ "$cmd" = cota ] || fail "Exec is '$cmd'"
start_xvfb
(cd "$TMP" && exec env -u SDL_VIDEODRIVER PATH="$PREFIX/bin:$PATH" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy $cmd \
    >"$TMP/out" 2>"$TMP/err") &
GAME_PID=$!
wait_for "qbfont was set correctly"
wait_window
# A desktop ties the window to its menu entry, name and icon, by its class.
wmclass=$(sed -n 's/^StartupWMClass=//p' "$PREFIX/share/applications/org.ashtyrant.Cota.desktop")
[ -n "$wmclass" ] || fail "no StartupWMClass in the desktop file"
classes=$(for w in $(xdotool search --pid "$GAME_PID"); do xprop -id "$w" WM_CLASS; done)
grep -qF "\"$wmclass\"" <<<"$classes" || fail "no window of class '$wmclass': $classes"
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
[ "$("$PREFIX/bin/cota-map" abc | head -n 1)" = "seed: abc  600" ] || fail "cota-map from the prefix"
echo "install: all checks passed"
