#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages
# (Debian 12 "bookworm" and Debian 13 "trixie").
# Usage: scripts/deps.sh [run|package|test]   (default: test, which holds the others)
set -euo pipefail

# The few packages whose names differ between the releases, chosen once here.
. /etc/os-release
case "${VERSION_CODENAME:-}" in
bookworm)
    # Qt's SVG image plugin is part of the library package.
    svg_plugin=libqt6svg6
    ;;
*)
    # From Debian 13 on the plugin has a package of its own.
    svg_plugin=qt6-svg-plugins
    ;;
esac

run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
    fonts-liberation fonts-dejavu-core fontconfig
)
# Building the Debian package, and checking it.
package_packages=(
    "${run_packages[@]}"
    build-essential dpkg-dev debhelper lintian
)
test_packages=(
    "${package_packages[@]}"
    xvfb xauth openbox xdotool x11-utils imagemagick libx11-dev python3
    clang libclang-rt-dev
    libbenchmark-dev valgrind
    desktop-file-utils file appstream dbus at-spi2-core python3-pyatspi weston xwayland qt6-wayland
    "$svg_plugin"
    xfwm4 icewm metacity mutter kwin-x11 kwin-style-breeze
    clang-format-19
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    autopkgtest
    stress-ng
)

case "${1:-test}" in
run) wanted=("${run_packages[@]}") ;;
package) wanted=("${package_packages[@]}") ;;
test) wanted=("${test_packages[@]}") ;;
*) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
