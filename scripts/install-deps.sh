#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format-14 pkg-config
  libsdl2-dev libsdl2-mixer-dev
  libcairo2-dev libpixman-1-dev libfreetype-dev
  libpugixml-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-noto-color-emoji
  libfluidsynth-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev
  # The desktop program's tests: an X server of their own, the mouse through XTest, a fast clock.
  xvfb libx11-6 libxtst6 libfaketime
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
