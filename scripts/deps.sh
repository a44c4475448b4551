#!/usr/bin/env bash
# Installs the Debian packages a step needs. As root: apt-get, non-interactive
# and only for what is missing. Otherwise: prints the one line to run.
# Usage: scripts/deps.sh build|test|docs|fuzz|soak
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libfltk1.3-dev libx11-dev libpng-dev fonts-ipafont-gothic fonts-ipafont-mincho)
test=("${build[@]}" libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick clang libclang-rt-14-dev g++-mingw-w64-i686 openbox xscreensaver x11-xserver-utils man-db dpkg-dev)
fuzz=(cmake ninja-build pkg-config libpng-dev clang libclang-rt-14-dev)
soak=("${build[@]}" time)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test|docs) wanted=("${test[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  soak) wanted=("${soak[@]}") ;;
  *) echo "usage: $0 build|test|docs|fuzz|soak" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
