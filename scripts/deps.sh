#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need. Safe to run again.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config freedink-data
  libsdl2-dev libasound2-dev libfreetype-dev libfontconfig-dev fonts-arphic-uming libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libimgui-dev libvorbis-dev xvfb xauth x11-apps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
