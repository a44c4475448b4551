#!/usr/bin/env bash
# Installs the Debian packages a step needs. As root: apt-get, non-interactive,
# without recommends and only for what is missing, saying what it installs.
# Otherwise: prints the one line to run as root.
# Usage: scripts/deps.sh build|test|docs|fuzz|soak|package
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libfltk1.3-dev libx11-dev libpng-dev fonts-ipafont-gothic fonts-ipafont-mincho)
test=("${build[@]}" libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick clang libclang-rt-14-dev g++-mingw-w64-i686 openbox xscreensaver x11-xserver-utils man-db dpkg-dev wine wine32:i386 file procps)
package=("${build[@]}" dpkg-dev file)
fuzz=(cmake ninja-build pkg-config libpng-dev clang libclang-rt-14-dev)
soak=("${build[@]}" time)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test|docs) wanted=("${test[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  package) wanted=("${package[@]}") ;;
  soak) wanted=("${soak[@]}") ;;
  *) echo "usage: $0 build|test|docs|fuzz|soak|package" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  line="dpkg --add-architecture i386 && apt-get update && $line"
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Wine's 32-bit half comes from the i386 architecture.
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  echo "Installing Debian packages: ${missing[*]} (this takes a few minutes the first time)..." >&2
  if ! apt-get update -qq >/dev/null 2>"/tmp/lumaris-apt-update.log"; then
    echo "apt-get update failed (see /tmp/lumaris-apt-update.log); trying the install with the lists there are" >&2
  fi
  if ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "Installing the packages failed. Run as root: $line" >&2
    exit 1
  fi
  echo "Installed." >&2
else
  echo "Missing Debian packages. Run as root:" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "  sudo $line" >&2
  else
    echo "  su -c '$line'" >&2
  fi
  exit 1
fi
