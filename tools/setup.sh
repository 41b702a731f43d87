#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the font need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build lld pkg-config
  libsdl2-dev libsdl2-image-dev libimgui-dev libstb-dev
  nlohmann-json3-dev libssl-dev zlib1g-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-play xvfb xdotool x11-apps imagemagick python3
  postgresql libpq-dev libsqlite3-dev libcurl4-openssl-dev openssl
  libenet-dev
  clang-14 libclang-rt-14-dev
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
