#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Idempotent: asks the package index only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-image-formats-plugins
  libqt6svg6 libgl-dev
  libsqlite3-dev libsqlitecpp-dev libsimpleini-dev libicu-dev libcpp-httplib-dev
  libx11-dev libxtst-dev libxcb1-dev
  xvfb xauth openbox xclip x11-utils xdotool
  fonts-noto-cjk python3
  libbenchmark-dev
  trayer
  libgumbo-dev
  libmdb3 mdbtools-dev
  dbus dbus-daemon libglib2.0-bin
  qt6-wayland weston wl-clipboard xwayland
  kwin-wayland kwin-style-breeze plasma-wayland-protocols libwayland-dev
  desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
