#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing kelpy need, when they are missing,
# and those named as arguments (what a script of its own needs besides).
#   scripts/setup.sh [PACKAGE...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgif-dev libpng-dev libfreetype-dev libcups2-dev cups
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xfonts-terminus xvfb openbox xdotool x11-utils man-db
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
