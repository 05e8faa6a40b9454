# Installs the Debian packages that building, testing and running need, when any is missing.
vorn_packages=(cmake ninja-build g++ ccache zlib1g-dev libsdl2-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
               clang-format binutils-m68k-linux-gnu z80asm xvfb openbox xdotool x11-utils imagemagick sox)

vorn_install_packages() {
    local missing=() p
    for p in "${vorn_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
