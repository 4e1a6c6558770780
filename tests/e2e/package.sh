#!/usr/bin/env bash
# The Debian package: built by CPack, holding what the install holds, clean
# for lintian, its manual pages and metadata sound, and the game in it
# starting from wherever it is unpacked.
source "$(dirname "$0")/lib/common.sh"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[ -n "$VERSION" ] || fail "no project version in the cache"
DEB=$TMP/pkg/cota_${VERSION}_$(dpkg --print-architecture).deb
(cd "$BUILD" && cpack -G DEB -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log" >&2; fail "cpack"; }
[ -f "$DEB" ] || fail "no $DEB: $(ls "$TMP/pkg")"

# The package holds exactly what an install into /usr holds.
dpkg-deb -c "$DEB" >"$TMP/deb.contents"
awk '{print $6}' "$TMP/deb.contents" | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$TMP/deb.list"
DESTDIR=$TMP/usr-install cmake --install "$BUILD" --prefix /usr >/dev/null
(cd "$TMP/usr-install" && find . -mindepth 1 | sed 's|^\.||' | sort) >"$TMP/install.list"
diff -u "$TMP/install.list" "$TMP/deb.list" >&2 || fail "the package and the install into /usr differ"
for f in /usr/games/cota /usr/games/cota-map /usr/lib/cota/bin/cota /usr/lib/cota/app.xml \
         /usr/lib/cota/font.png /usr/lib/cota/sprites.png /usr/lib/cota/crown.png \
         /usr/share/applications/org.ashtyrant.Cota.desktop \
         /usr/share/metainfo/org.ashtyrant.Cota.metainfo.xml \
         /usr/share/icons/hicolor/32x32/apps/org.ashtyrant.Cota.png \
         /usr/share/icons/hicolor/256x256/apps/org.ashtyrant.Cota.png \
         /usr/share/man/man6/cota.6.gz /usr/share/man/man6/cota-map.6.gz \
         /usr/share/doc/cota/README.md /usr/share/doc/cota/LICENSE \
         /usr/share/doc/cota/copyright /usr/share/doc/cota/changelog.gz; do
    grep -qxF "$f" "$TMP/deb.list" || fail "not in the package: $f"
done
grep -q ' ./usr/games/cota -> ../lib/cota/bin/cota$' "$TMP/deb.contents" || fail "usr/games/cota is not the link"

# Control fields.
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = cota ] || fail "package name $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "version $(field Version)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "maintainer $(field Maintainer)"
[[ "$(field Depends)" == *libsdl2-2.0-0* && "$(field Depends)" == *libsdl2-image* &&
   "$(field Depends)" == *libtinyxml* ]] || fail "dependencies not computed: $(field Depends)"
[[ "$(field Description)" == *"dungeon crawler"* ]] || fail "description: $(field Description)"

# lintian finds no errors and no warnings.
lintian --tag-display-limit 0 "$DEB" >"$TMP/lintian" 2>&1 || true
! grep -E '^[EW]: ' "$TMP/lintian" >&2 || fail "lintian"

dpkg-deb -x "$DEB" "$TMP/root"
ROOT=$TMP/root/usr

# The release is the same everywhere it is named.
[[ "$(zcat "$ROOT/share/doc/cota/changelog.gz")" == "cota ($VERSION) "* ]] || fail "changelog version"
grep -m1 '<release ' "$ROOT/share/metainfo/org.ashtyrant.Cota.metainfo.xml" | grep -qF "version=\"$VERSION\"" \
    || fail "metainfo release version"
released=$(grep -m1 '<release ' "$ROOT/share/metainfo/org.ashtyrant.Cota.metainfo.xml" | sed -n 's/.*date="\([0-9-]*\)".*/\1/p')
for page in cota cota-map; do
    zcat "$ROOT/share/man/man6/$page.6.gz" >"$TMP/$page.6"
    grep -qxF ".TH \"$page\" \"6\" \"$released\"" "$TMP/$page.6" || fail "$page(6) is not dated $released"
done
appstreamcli validate --no-net "$ROOT/share/metainfo/org.ashtyrant.Cota.metainfo.xml" >"$TMP/as" 2>&1 \
    || { cat "$TMP/as" >&2; fail "metainfo invalid"; }
! grep -E '^[EW]: ' "$TMP/as" >&2 || fail "metainfo warnings"
for shot in "$COTA_SOURCE_DIR"/docs/screenshots/*.png; do
    grep -qE "<image [^>]*>https://[^<]*/$(basename "$shot")</image>" \
        "$ROOT/share/metainfo/org.ashtyrant.Cota.metainfo.xml" || fail "no screenshot $(basename "$shot")"
done

# Debian's copyright file carries the licence word for word.
cp=$ROOT/share/doc/cota/copyright
head -n 1 "$cp" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    || fail "copyright format line"
holder=$(sed -n 's/^Copyright (c) //p' "$ROOT/share/doc/cota/LICENSE")
[ -n "$holder" ] && grep -qxF "Copyright: $holder" "$cp" || fail "copyright holder"
sed -n '/^License: Expat$/,$p' "$cp" | tail -n +2 | sed 's/^ \.$//; s/^ //' >"$TMP/licence"
sed '1,/^Copyright/d' "$ROOT/share/doc/cota/LICENSE" | sed '/./,$!d' | diff -u - "$TMP/licence" >&2 \
    || fail "copyright licence text"

# Manual pages render at 80 columns without a warning and name every option.
for page in cota cota-map; do
    MANWIDTH=80 man --warnings -l "$ROOT/share/man/man6/$page.6.gz" >"$TMP/$page.txt" 2>"$TMP/man.err" \
        || fail "man $page"
    [ ! -s "$TMP/man.err" ] || fail "man $page warns: $(cat "$TMP/man.err")"
done
for word in power5 level5 --help --version --scale --fullscreen --replay --speed --headless --runs \
            F1 F2 F11 Tab Escape settings.ini scale fullscreen confirm_quit numpad_keys vi_keys \
            record_runs death_summary recordings/ runs.tsv "EXIT STATUS" EXAMPLES; do
    grep -qF -- "$word" "$TMP/cota.txt" || fail "cota(6) does not mention $word"
done
for word in --seed --kinds --reach --sweep --help "EXIT STATUS" EXAMPLES; do
    grep -qF -- "$word" "$TMP/cota-map.txt" || fail "cota-map(6) does not mention $word"
done

# The unpacked game starts from an unrelated folder and quits with Escape.
mkdir "$TMP/elsewhere"
start_xvfb
(cd "$TMP/elsewhere" && exec env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$ROOT/games/cota" >"$TMP/out" 2>"$TMP/err") &
GAME_PID=$!
wait_for "qbfont was set correctly"
wait_window
keys Escape
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "status $GAME_STATUS"
[ "$("$ROOT/games/cota-map" abc | head -n 1)" = "seed: abc  600" ] || fail "cota-map from the package"
echo "package: all checks passed"
