#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Verbamatic need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n libgl-dev
  libespeak-ng-dev espeak-ng-data flite1-dev libsdl2-dev libsndfile1-dev libsqlite3-dev
  libzip-dev libzstd-dev zstd wordnet-base
  fonts-noto-cjk fonts-dejavu-core xvfb xauth xdotool
  clang libclang-rt-14-dev openbox python3 trayer
  desktop-file-utils appstream dpkg-dev imagemagick lintian weston xwayland qt6-wayland
  dbus-daemon dbus-bin playerctl
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
