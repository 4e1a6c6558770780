#!/usr/bin/env bash
# The game for web browsers, built with Debian's emscripten into a static site.
#
#   scripts/web.sh                 builds the site into build-web/site/
#   scripts/web.sh serve [PORT]    builds only the site, then serves it on 127.0.0.1 (default port 8000)
#   scripts/web.sh test            builds it, runs the rules tests and the golden floors under
#                                  node, then plays the page in headless Chromium
#   scripts/web.sh measure         the time a first serve takes once the libraries are built, the
#                                  transferred size, the time from page load to the title and the
#                                  idle page's cost
#
# SDL2, SDL2_image, libpng, zlib, TinyXML and GoogleTest come from Debian's
# source packages, built once into build-web/deps/ (COTA_WEB_BUILD moves the
# whole folder); a later run rebuilds only the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD=${COTA_WEB_BUILD:-$ROOT/build-web}
DEPS=$BUILD/deps
PREFIX=$DEPS/root
WEB_PACKAGES=(emscripten cmake make pkg-config dpkg-dev googletest brotli nlohmann-json3-dev)
# The page's test drives Chromium through this package from the npm registry.
PUPPETEER=puppeteer-core@24.10.0

JOBS=${COTA_JOBS:-$JOBS}
# Debian's node finds Debian's node modules (emscripten's optimizer needs
# acorn) only when told where they are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log() { echo "web: $*"; }

# Debian's source packages through an apt configuration of our own under
# deps/apt: the machine's Debian entries as deb-src lines, with their own
# lists and cache, so the machine's apt sources stay as they are.
apt_private() {
    local a=$DEPS/apt sandbox=()
    # The files land in our own folders, which apt's download user cannot enter.
    [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
    apt-get "${sandbox[@]}" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$a/sources" \
        -o Dir::State::Lists="$a/lists" -o Dir::Cache="$a/cache" -o Debug::NoLocking=1 "$@"
}

apt_private_setup() {
    local a=$DEPS/apt
    [ -f "$a/updated" ] && return 0
    mkdir -p "$a/sources" "$a/lists/partial" "$a/cache/archives/partial"
    : >"$a/sources/debian.sources"
    # deb822 files: every paragraph of Debian's archive, as source entries.
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /debian-archive-keyring|URIs:[^\n]*\/debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
            "$f" >>"$a/sources/debian.sources"
    done
    # One-line files: each "deb" line of Debian's archive becomes "deb-src".
    : >"$a/sources/debian.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n -E 's/^[[:space:]]*deb[[:space:]]+(.*\/debian[-a-z]*\/?[[:space:]].*)$/deb-src \1/p' "$f" \
            >>"$a/sources/debian.list"
    done
    log "reading Debian's source lists"
    apt_private update -qq
    touch "$a/updated"
}

# Unpacks Debian's source package $1 into deps/src/$1; the security pool may
# not hold every newer version's files, so the release's own is the fallback.
fetch_source() {
    local pkg=$1 dir=$DEPS/src/$1
    [ -d "$dir" ] && return 0
    apt_private_setup
    local tmp=$DEPS/src/.get-$pkg
    rm -rf "$tmp" && mkdir -p "$tmp"
    log "fetching the source of $pkg"
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    (cd "$tmp" && { apt_private source -qq "$pkg" >/dev/null 2>&1 ||
        apt_private source -qq "$pkg/$codename" >/dev/null; })
    local unpacked
    unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$unpacked" ] || { echo "web: no source for $pkg" >&2; return 1; }
    mv "$unpacked" "$dir"
    (cd "$tmp" && ls *.dsc) >"$dir/.dsc-name"
    rm -rf "$tmp"
}

# Builds library $1 with the command $2 unless deps/root holds it, built by
# this compiler from this source.
EMCC_VERSION=
built() {
    local name=$1 stamp=$PREFIX/.built-$1
    # The build's own commands count too: a changed flag builds it again.
    local want
    want="$EMCC_VERSION $2 $(declare -f "build_$name" | md5sum | cut -c1-12)"
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
    log "building $name (once; later runs take it from $PREFIX)"
    local logf=$DEPS/logs/$name.log
    mkdir -p "$DEPS/logs"
    if ! "build_$name" >"$logf" 2>&1; then
        echo "web: building $name failed; the end of $logf:" >&2
        tail -n 30 "$logf" >&2
        return 1
    fi
    echo "$want" >"$stamp"
}

# Small rather than fast: the page downloads every byte, and the game asks little.
CMAKE_LIB_FLAGS=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
    -DBUILD_SHARED_LIBS=OFF)

build_zlib() {
    # Its CMake build wants a file Debian's source leaves out; configure works.
    local b=$DEPS/work/zlib
    rm -rf "$b" && cp -r "$DEPS/src/zlib" "$b"
    (cd "$b" && CFLAGS=-Os emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j"$JOBS" install)
}

build_libpng() {
    local b=$DEPS/work/libpng
    rm -rf "$b"
    emcmake cmake -S "$DEPS/src/libpng1.6" -B "$b" "${CMAKE_LIB_FLAGS[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$PREFIX" \
        -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DSKIP_INSTALL_EXECUTABLES=ON
    cmake --build "$b" -j"$JOBS"
    cmake --install "$b"
}

build_sdl2() {
    # No threads (the page runs on one) and no GL: the software renderer draws
    # the same pixels as on the desktop. The game starts the sound and haptic
    # subsystems without using them, so they stay in.
    local b=$DEPS/work/sdl2
    rm -rf "$b"
    emcmake cmake -S "$DEPS/src/libsdl2" -B "$b" "${CMAKE_LIB_FLAGS[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
        -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF
    cmake --build "$b" -j"$JOBS"
    cmake --install "$b"
}

build_sdl2image() {
    # PNG through libpng, and BMP, which needs no library: the game's images.
    local b=$DEPS/work/sdl2image
    rm -rf "$b"
    local formats=()
    for f in AVIF GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do formats+=(-DSDL2IMAGE_$f=OFF); done
    emcmake cmake -S "$DEPS/src/libsdl2-image" -B "$b" "${CMAKE_LIB_FLAGS[@]}" -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON "${formats[@]}" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
        -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" \
        -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
    cmake --build "$b" -j"$JOBS"
    cmake --install "$b"
    # Its build installs no pkg-config file for this platform.
    printf 'prefix=%s\nName: SDL2_image\nDescription: SDL2_image\nVersion: 2.6.3\nRequires: sdl2\nLibs: -L${prefix}/lib -lSDL2_image\nCflags: -I${prefix}/include/SDL2\n' \
        "$PREFIX" >"$PREFIX/lib/pkgconfig/SDL2_image.pc"
}

build_tinyxml() {
    # Debian builds it from a plain makefile; its header turns on the
    # std::string interface the game uses.
    local s=$DEPS/src/tinyxml b=$DEPS/work/tinyxml
    rm -rf "$b" && mkdir -p "$b" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
    for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
        em++ -Os -DTIXML_USE_STL -c "$s/$f.cpp" -o "$b/$f.o"
    done
    emar rcs "$PREFIX/lib/libtinyxml.a" "$b"/*.o
    cp "$s/tinyxml.h" "$s/tinystr.h" "$PREFIX/include/"
    printf 'prefix=%s\nName: tinyxml\nDescription: TinyXML\nVersion: 2.6.2\nLibs: -L${prefix}/lib -ltinyxml\nCflags: -I${prefix}/include\n' \
        "$PREFIX" >"$PREFIX/lib/pkgconfig/tinyxml.pc"
}

build_gtest() {
    local b=$DEPS/work/gtest
    rm -rf "$b"
    emcmake cmake -S /usr/src/googletest -B "$b" "${CMAKE_LIB_FLAGS[@]}" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON
    cmake --build "$b" -j"$JOBS"
    cmake --install "$b"
}

build_deps() {
    install_packages "${WEB_PACKAGES[@]}"
    EMCC_VERSION=$(emcc --version | head -n 1)
    mkdir -p "$DEPS/src" "$DEPS/work" "$PREFIX"
    for p in zlib libpng1.6 libsdl2 libsdl2-image tinyxml; do fetch_source "$p"; done
    built zlib "$(cat "$DEPS/src/zlib/.dsc-name")"
    built libpng "$(cat "$DEPS/src/libpng1.6/.dsc-name")"
    built sdl2 "$(cat "$DEPS/src/libsdl2/.dsc-name")"
    built sdl2image "$(cat "$DEPS/src/libsdl2-image/.dsc-name")"
    built tinyxml "$(cat "$DEPS/src/tinyxml/.dsc-name")"
    built gtest "googletest $(dpkg-query -W -f='${Version}' googletest)"
}

# Each file of the site gzipped (and with Debian's brotli, brotli'd) beside
# it, for a server that sends them to browsers that take them (serve.js does).
compress_site() {
    local site=$BUILD/site f
    local brotli=
    command -v brotli >/dev/null && brotli=brotli
    for f in "$site"/*; do
        case $f in *.gz | *.br) continue ;; esac
        [ -f "$f" ] || continue
        if [ ! "$f.gz" -nt "$f" ]; then gzip -9 -n -c "$f" >"$f.gz.new" && mv "$f.gz.new" "$f.gz"; fi
        if [ -n "$brotli" ] && [ ! "$f.br" -nt "$f" ]; then brotli -q 11 -f -o "$f.br" "$f"; fi
    done
    [ -n "$brotli" ] || log "no brotli here: only .gz files written"
}

# The game, its tools and tests for WebAssembly, and the site; with an
# argument, only that target (serve needs the site alone).
build_site() {
    build_deps
    local node
    node=$(command -v node)
    export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        emcmake cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=MinSizeRel -DCOTA_WERROR=ON -DCOTA_TESTS=ON \
            -DCOTA_BENCH=OFF -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
            -DCMAKE_CROSSCOMPILING_EMULATOR="$node;--no-experimental-fetch" >/dev/null
    fi
    cmake --build "$BUILD" -j"$JOBS" ${1:+--target "$1"}
    compress_site
    log "the site is in $BUILD/site"
}

# puppeteer-core into the build folder, once for its version.
node_modules() {
    local dir=$BUILD/node
    local want=${PUPPETEER#*@}
    if [ "$(node -p "try { require('$dir/node_modules/puppeteer-core/package.json').version } catch (e) { '' }")" != "$want" ]; then
        log "installing $PUPPETEER from the npm registry"
        mkdir -p "$dir"
        (cd "$dir" && npm install --no-audit --no-fund --no-save --loglevel=error "$PUPPETEER" >/dev/null)
    fi
    export NODE_PATH=$dir/node_modules:$NODE_PATH
}

# The desktop build beside it, for the pictures and end lines the page is
# held against: the same folder and options as scripts/test.sh.
desktop() {
    install_packages "${PLAY_PACKAGES[@]}" "${SERVER_PACKAGES[@]}" googletest libgtest-dev
    if [ ! -f "$ROOT/build/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOTA_TESTS=ON -DCOTA_WERROR=ON >/dev/null
    fi
    cmake --build "$ROOT/build" -j"$JOBS" --target cota route-pictures cota-server make-daily
}

browser_packages() {
    install_packages "${WEB_PACKAGES[@]}" chromium
    # nodejs, which emscripten brings, may carry npm itself.
    command -v npm >/dev/null || install_packages npm
}

run_tests() {
    browser_packages
    build_site
    log "the rules tests and the golden floors under node"
    (cd "$BUILD" && ctest --output-on-failure --no-tests=error -j"$JOBS")
    desktop
    node_modules
    local pictures=$BUILD/route-pictures
    rm -rf "$pictures" && mkdir -p "$pictures"
    "$ROOT/build/bin/route-pictures" "$ROOT/web/test/route.txt" "$pictures"
    log "the page in headless Chromium (screenshots in $BUILD/screenshots)"
    COTA_WEB_SITE=$BUILD/site COTA_PICTURES=$pictures COTA_DESKTOP=$ROOT/build/bin/cota \
        COTA_SHOTS=$BUILD/screenshots node --no-experimental-fetch --test --test-concurrency=1 \
        "$ROOT/web/test/page.test.js" "$ROOT/web/test/storage.test.js" "$ROOT/web/test/phone.test.js" \
        "$ROOT/web/test/board.test.js"
    log "the page served by the board server, in headless Chromium"
    COTA_WEB_SITE=$BUILD/site COTA_DESKTOP=$ROOT/build/bin/cota COTA_BOARD_SERVER=$ROOT/build/bin/cota-server \
        COTA_MAKE_DAILY=$ROOT/build/bin/make-daily COTA_DATA_DIR=$ROOT/build COTA_SHOTS=$BUILD/screenshots \
        node --no-experimental-fetch --test --test-concurrency=1 "$ROOT/web/test/boardlink.test.js" \
        "$ROOT/web/test/watch.test.js"
}

case "${1:-build}" in
deps) build_deps ;;
build) build_site ;;
serve)
    build_site site
    exec node "$ROOT/web/serve.js" "$BUILD/site" "${2:-8000}"
    ;;
test) run_tests ;;
measure)
    browser_packages
    build_site
    node_modules
    # The libraries' one build, from its own files: the source lists read,
    # then each library's stamp.
    first=$(stat -c %Y "$DEPS/apt/updated")
    last=$(stat -c %Y "$PREFIX"/.built-* | sort -n | tail -n 1)
    log "the libraries took $(((last - first) / 60)) min $(((last - first) % 60)) s when they were built (sources fetched too)"
    # What a first serve costs once the libraries are there: the site alone,
    # from an empty build folder.
    fresh=$(mktemp -d)
    trap 'rm -rf "$fresh"' EXIT
    started=$SECONDS
    (BUILD=$fresh build_site site >/dev/null)
    log "the site alone from an empty build folder, the libraries already built: $((SECONDS - started)) s with $JOBS jobs"
    node --no-experimental-fetch "$ROOT/web/test/measure.js" "$BUILD/site"
    ;;
*)
    echo "usage: scripts/web.sh [build|serve [PORT]|test|measure]" >&2
    exit 2
    ;;
esac
