#!/usr/bin/env bash
# Without a display the game refuses at once instead of running unseen; the
# drivers that show nothing still work when asked for by name. Needs no X
# server, so the sanitizer build runs it too.
source "$(dirname "$0")/lib/common.sh"
# SDL's look for an X server that is not there leaves libdbus's own
# allocation behind; the game's leaks still count.
printf 'leak:libdbus-1.so\n' >"$TMP/lsan.supp"
export LSAN_OPTIONS="exitcode=23:print_suppressions=0:suppressions=$TMP/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A runtime folder without a Wayland socket: libwayland stays quiet about it.
mkdir -m 700 "$TMP/run"
WANT="SDL_CreateWindow Error: no display found (is DISPLAY or WAYLAND_DISPLAY set?)"

# Runs the game from / for at most SECONDS, then the words; status in STATUS.
# A refusal ends by itself long before its limit, which is only there for a
# game that would run unseen (and for a busy machine's slow start).
run() {
    STATUS=0
    local seconds=$1
    shift
    (cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$TMP/run" \
        SDL_AUDIODRIVER=dummy "$@" timeout "$seconds" "$BUILD/bin/cota" >"$TMP/out" 2>"$TMP/err") || STATUS=$?
}

# What the environment holds, then: refused or started.
while IFS='|' read -r env want; do
    # shellcheck disable=SC2086
    if [ "$want" = refused ]; then run 10 $env; else run 3 $env; fi
    case "$want" in
        refused)
            [ "$STATUS" -eq 1 ] || fail "status $STATUS with '$env'"
            [ "$(cat "$TMP/err")" = "$WANT" ] || fail "with '$env', standard error: $(cat "$TMP/err")"
            ! grep -q "qbfont" "$TMP/out" || fail "with '$env' the images were loaded" ;;
        started)
            [ "$STATUS" -eq 124 ] || fail "status $STATUS with '$env': it did not keep running"
            grep -q "qbfont was set correctly" "$TMP/out" || fail "with '$env' the game did not start"
            [ ! -s "$TMP/err" ] || fail "with '$env', standard error: $(cat "$TMP/err")" ;;
    esac
done <<'CASES'
|refused
DISPLAY=:9999|refused
SDL_VIDEODRIVER=|refused
SDL_VIDEODRIVER=dummy|started
SDL_VIDEODRIVER=offscreen|started
CASES
echo "no display: all checks passed"
