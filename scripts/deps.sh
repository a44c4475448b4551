#!/usr/bin/env bash
# Installs the Debian packages a step needs. As root: apt-get, non-interactive,
# without recommends and only for what is missing, saying what it installs and
# why. Otherwise: prints the one line to run as root that installs what this
# step needs, says which step it is for, and stops.
# Usage: scripts/deps.sh build|test|docs|fuzz|soak|package|windows
set -euo pipefail

# Each group: why it is needed, then its packages.
declare -A why=(
  [compile]="to build the programs"
  [tests]="to build and run the unit tests and the benchmark"
  [desktop]="for the end-to-end tests (an X server, a window manager, the xscreensaver and MATE saver daemons, a headless sway and weston, screenshots)"
  [sanitize]="for the sanitizer build and libFuzzer (clang)"
  [windows]="to cross-build lumaris.scr and its installer and run them under Wine (two monitors: Xephyr with Xinerama)"
  [debian]="to build the Debian package and check it with Debian's tools"
  [soak]="for the soak run's memory figures"
  [fuzzing]="to configure the fuzz build (without the desktop libraries)"
)
declare -A packages=(
  [compile]="cmake ninja-build g++ pkg-config libfltk1.3-dev libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev libwayland-dev wayland-protocols plasma-wayland-protocols libsystemd-dev libpng-dev libfontconfig-dev gettext fonts-ipafont-gothic fonts-ipafont-mincho"
  [tests]="libgtest-dev libbenchmark-dev python3 clang-format"
  [desktop]="xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick openbox xscreensaver xscreensaver-data man-db file procps sway swayidle swaylock grim wtype kwin-wayland mutter weston dbus-daemon dbus-bin mate-screensaver libglib2.0-bin fontconfig"
  [sanitize]="clang libclang-rt-dev"
  [windows]="g++-mingw-w64-i686 wine wine32:i386 nsis libxinerama1:i386 xserver-xephyr icoutils libxml2-utils unzip"
  [debian]="dpkg-dev file lintian appstream desktop-file-utils"
  [soak]="time"
  [fuzzing]="cmake ninja-build pkg-config libpng-dev"
)
# GNOME Shell 48 (headless), labwc and Xfce's saver daemon for their
# end-to-end tests on Debian 13 only (the tests skip elsewhere); gjs is the
# GNOME test's bus client, xfconf the Xfce daemon's settings store.
if [ "$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")" = trixie ]; then
  packages[desktop]+=" gnome-shell gjs labwc xfce4-screensaver xfconf"
fi
# Each step: the groups it needs, and what the user's line is for.
declare -A step_groups=(
  [build]="compile"
  [test]="compile tests desktop sanitize windows debian"
  [docs]="compile tests desktop sanitize windows debian"
  [fuzz]="fuzzing sanitize"
  [package]="compile debian"
  [soak]="compile soak"
  [windows]="compile windows"
)
declare -A step_purpose=(
  [build]="scripts/run.sh (building and starting the saver)"
  [test]="scripts/test.sh (every build and every test; the measuring scripts too)"
  [docs]="the README's screenshots and figures (what scripts/test.sh needs)"
  [fuzz]="scripts/fuzz.sh (libFuzzer)"
  [package]="the Debian package (scripts/deps.sh package, cmake --preset package)"
  [soak]="the soak run"
  [windows]="scripts/windows-package.sh (the Windows installer and zip)"
)

step=${1:-build}
if [ -z "${step_groups[$step]:-}" ]; then
  echo "usage: $0 build|test|docs|fuzz|soak|package|windows" >&2
  exit 2
fi
groups=${step_groups[$step]}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=() reasons=()
for group in $groups; do
  lacking=()
  for pkg in ${packages[$group]}; do
    installed "$pkg" || [[ " ${missing[*]} " == *" $pkg "* ]] || lacking+=("$pkg")
  done
  [ ${#lacking[@]} -eq 0 ] && continue
  missing+=("${lacking[@]}")
  reasons+=("  ${why[$group]}: ${lacking[*]}")
done
[ ${#missing[@]} -eq 0 ] && exit 0

needs_i386=0
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  needs_i386=1
fi
# The lists first: a new machine may have none, or old ones.
line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
[ "$needs_i386" -eq 1 ] && line="dpkg --add-architecture i386 && $line"

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "==> Installing ${#missing[@]} Debian package(s) (a few minutes the first time):" >&2
  printf '%s\n' "${reasons[@]}" >&2
  # Wine's 32-bit half comes from the i386 architecture.
  [ "$needs_i386" -eq 1 ] && { echo "  adding the i386 architecture for wine32" >&2; dpkg --add-architecture i386; }
  log=$(mktemp /tmp/lumaris-apt-XXXXXX.log)
  echo "  apt-get update ..." >&2
  if ! apt-get update -q >"$log" 2>&1; then
    echo "  apt-get update failed (see $log); trying the install with the lists there are" >&2
  fi
  echo "  apt-get install ... (log: $log)" >&2
  # A progress line every 25 packages unpacked, so a long install is not silent.
  set +e
  apt-get install -y -q --no-install-recommends "${missing[@]}" 2>&1 | tee -a "$log" \
    | awk '/^Unpacking /{n++; if (n % 25 == 0) {print "    " n " packages unpacked"; fflush()}}' >&2
  rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "Installing the packages failed (see $log). Run as root: $line" >&2
    exit 1
  fi
  echo "==> Installed." >&2
  rm -f "$log"
else
  echo "Missing Debian packages for ${step_purpose[$step]}:" >&2
  printf '%s\n' "${reasons[@]}" >&2
  echo "Run this one line as root to install them, then run the command again:" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "  sudo sh -c '$line'" >&2
  else
    echo "  su -c '$line'" >&2
  fi
  exit 1
fi
