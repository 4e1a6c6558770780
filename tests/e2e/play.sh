#!/usr/bin/env bash
# A short game as a person plays it: a name typed on the title, the first
# floor, a heart played from the spell menu, a walk to the brazier, the card
# reward taken, a walk down to a room of cakes and a first blow taken.
# Screenshots of every stage land in the screenshots folder.
source "$(dirname "$0")/lib/common.sh"
install_game
start_xvfb

# The route is read from this name's first floor in the golden file, so the
# one command that regenerates it keeps the route in step with the generator.
NAME=knight
GOLDEN=${COTA_SOURCE_DIR:-$(dirname "$0")/../..}/tests/golden/floors.txt
seedline=$(grep -m1 "^seed: $NAME " "$GOLDEN") || fail "no floors of $NAME in $GOLDEN"
grep -A40 -m1 -x -- "$seedline" "$GOLDEN" | tail -n 40 >"$TMP/floor"
# Cells of the start, of the first unlit brazier and of the nearest monster
# below the brazier, no more than one column to its side.
read -r sx sy bx by mx my < <(awk '
    { for (i = 1; i <= length($0); i += 2) { c = substr($0, i, 1); x = (i - 1) / 2; y = NR - 1
        if (c == "@") { sx = x; sy = y }
        if (c == "i" && bx == "") { bx = x; by = y }
        if (c ~ /[1-5]/) { mxs[++n] = x; mys[n] = y } } }
    END { my = -1
        for (k = 1; k <= n; k++) if (mys[k] > by && mxs[k] >= bx - 1 && mxs[k] <= bx + 1 && (my < 0 || mys[k] < my)) { mx = mxs[k]; my = mys[k] }
        print sx, sy, bx, by, mx, my }' "$TMP/floor")
[ "$sy" -gt "$by" ] && [ "$my" -gt "$by" ] || fail "the floor of $NAME no longer suits this walk"
repeat() { for _ in $(seq "$2"); do echo "$1"; done; }
if [ "$bx" -ge "$sx" ]; then across=Right; else across=Left; fi
to_brazier=($(repeat $across $(( bx > sx ? bx - sx : sx - bx ))) $(repeat Up $(( sy - by ))))
# From the cell below the brazier, as many steps down as the monster is away.
to_fight=($(repeat Down $(( my - by - 1 ))))

start_game
wait_for "qbfont was set correctly"
wait_window
sleep 0.5
keys $(echo "$NAME" | sed 's/./& /g')
shot title
keys Return
wait_for "^$seedline\$"
sleep 1.2
# The floor's picture follows the seed line: 40 rows of 40 tiles, each
# followed by a blank, and they are the golden floor with every creature "*".
rows=$(sed -n "/^seed: $NAME /,\$p" "$TMP/out" | sed -n '2,41p' | grep -cE '^(. ){40}$' || true)
[ "$rows" -eq 40 ] || fail "the floor picture has $rows proper rows"
sed -n "/^seed: $NAME /,\$p" "$TMP/out" | sed -n '2,41p' >"$TMP/picture"
sed 's/[@1-9] /* /g' "$TMP/floor" | cmp -s - "$TMP/picture" || fail "the floor picture is not the golden floor"
shot game
# The player stands in the middle of the view: the cell at view column 13, row 9.
[ "$(count_pixels "$SHOTS/game.png" 24x24+312+210 'r>0.2&&b>0.2&&g<0.6')" -gt 20 ] || fail "no player in the middle"
# The spotlight: lit floor around the player, darkness far away.
[ "$(count_pixels "$SHOTS/game.png" 120x120+276+180 'g>0.7&&r<0.1')" -gt 2000 ] || fail "no lit floor around the player"
[ "$(count_pixels "$SHOTS/game.png" 100x80+540+400 'r+g+b>0.05')" -eq 0 ] || fail "light far from the player"

# A heart from the spell menu writes its lines into the log.
keys s
shot spellmenu
keys z
shot heart
log_pixels=$(count_pixels "$SHOTS/heart.png" 300x100+0+380 'r>0.85&&g>0.85')
[ "$log_pixels" -gt 30 ] || fail "no log lines after the heart ($log_pixels pixels)"

# Bumping the floor's first brazier lights it and offers two cards, framed by
# a pulsing red highlight on the left one.
keys "${to_brazier[@]}"
shot cardpicker
[ "$(count_pixels "$SHOTS/cardpicker.png" 8x88+224+196 'r>0.3&&g<0.2&&b<0.2')" -gt 300 ] || fail "no card offer"
keys z
shot card-taken

# Down the corridor south of the brazier's room, the cakes come to meet the
# player; the first blow lands as a fourth log line.
keys "${to_fight[@]}"
shot fight
[ "$(count_pixels "$SHOTS/fight.png" 24x24+288+204 'r>0.9&&g>0.5&&g<0.7&&b>0.65&&b<0.85')" -gt 10 ] || fail "no cake beside the player"
[ "$(count_pixels "$SHOTS/fight.png" 300x16+0+456 'r>0.85&&g>0.85')" -gt 30 ] || fail "no blow in the log"
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
echo "play: all checks passed"
