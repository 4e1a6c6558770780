# Shared by the play and test scripts: installs what is missing from Debian's
# packages (as root, or through sudo for a normal user).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

PLAY_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libtinyxml-dev libinih-dev scdoc
    libcpp-httplib-dev nlohmann-json3-dev)
# Building the Debian package and checking it.
PACKAGE_PACKAGES=("${PLAY_PACKAGES[@]}" dpkg-dev file lintian)
TEST_PACKAGES=("${PACKAGE_PACKAGES[@]}" man-db googletest libgtest-dev libbenchmark-dev xvfb xdotool
    imagemagick appstream desktop-file-utils x11-utils time openbox libegl-mesa0 libgl1-mesa-dri)
# For scripts/idle-cpu.sh, which minimises the window under a window manager
# (openbox, which the window test runs under too), and first-picture.sh,
# which looks at the window's pixels with xwd.
MEASURE_PACKAGES=("${TEST_PACKAGES[@]}" x11-apps)
# Only for fuzzing the application-file reader with libFuzzer.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}
