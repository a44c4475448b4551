#!/usr/bin/env bash
# Takes the README's Linux install and uninstall steps one by one on this
# system and checks what each says it does: builds and installs the Debian
# package, chooses and unchooses Lumaris in xscreensaver's list and in each
# Wayland desktop's startup files (in a throwaway home), then removes the
# package. It installs into the real system, so it is meant for a fresh one:
#   ../shared/tools/fresh-debian [--suite trixie] -- scripts/readme-install-steps.sh --fresh-system
# Usage: scripts/readme-install-steps.sh --fresh-system
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = --fresh-system ] || { sed -n '2,8s/^# \{0,1\}//p' "$0" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: the package steps need root" >&2; exit 2; }
export DEBIAN_FRONTEND=noninteractive
failures=0
step() {  # step WHAT COMMAND...: runs one step, says ok or FAILED
  if "${@:2}" >/tmp/readme-step.log 2>&1; then
    echo "ok      $1"
  else
    echo "FAILED  $1"; sed 's/^/        /' /tmp/readme-step.log | tail -n 15
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$2" "$1"; }
gone() { ! grep -qF -- "$2" "$1" 2>/dev/null; }

front=/usr/libexec/xscreensaver/lumaris-xscreensaver
step "1. scripts/deps.sh package" bash scripts/deps.sh package
step "2. cmake --preset package && cmake --build --preset package" \
  sh -c 'cmake --preset package && cmake --build --preset package'
step "3. apt-get install ./build-package/lumaris_*_amd64.deb" \
  sh -c 'apt-get install -y -q ./build-package/lumaris_*_amd64.deb'
for f in /usr/bin/lumaris /usr/bin/lumaris-wayland /usr/bin/lumaris-snapshot "$front" \
  /usr/share/applications/screensavers/lumaris.desktop /usr/lib/systemd/user/lumaris-wayland.service \
  /etc/xdg/autostart/lumaris-wayland.desktop /usr/share/xscreensaver/config/lumaris-xscreensaver.xml; do
  step "   installs $f" test -e "$f"
done
step "   man 1 lumaris-wayland, man 6 lumaris-xscreensaver" man -w lumaris-wayland lumaris-xscreensaver

HOME=$(mktemp -d); export HOME; chmod 755 "$HOME"
unset XDG_CONFIG_HOME SWAYSOCK LABWC_PID XDG_CURRENT_DESKTOP
step "xscreensaver: --add-to-xscreensaver --select" "$front" --add-to-xscreensaver --select
step "   Lumaris in the list, mode one" sh -c "grep -q '\"Lumaris\"' ~/.xscreensaver && grep -q '^mode:[[:space:]]*one' ~/.xscreensaver"
step "xscreensaver: --remove-from-xscreensaver" "$front" --remove-from-xscreensaver
step "   Lumaris gone, mode random" sh -c "! grep -q '\"Lumaris\"' ~/.xscreensaver && grep -q '^mode:[[:space:]]*random' ~/.xscreensaver"

sway=$HOME/.config/sway/config labwc=$HOME/.config/labwc/autostart entry=$HOME/.config/autostart/lumaris-wayland.desktop
step "sway: lumaris-wayland --at-login on --idle 600 --speed 200" env SWAYSOCK=/run/sway.sock lumaris-wayland --at-login on --idle 600 --speed 200
step "   the exec line in ~/.config/sway/config" grep -qx 'exec /usr/bin/lumaris-wayland --idle 600 --speed 200' "$sway"
# The new file takes in the system's configuration where sway has one.
if [ -e /etc/sway/config ]; then
  step "   taking in /etc/sway/config first" grep -qx 'include /etc/sway/config' "$sway"
fi
step "sway: lumaris-wayland --at-login off" env SWAYSOCK=/run/sway.sock lumaris-wayland --at-login off
step "   the file it made is gone" test ! -e "$sway"
step "labwc: lumaris-wayland --at-login on" env LABWC_PID=1 lumaris-wayland --at-login on
step "   the watch's line in ~/.config/labwc/autostart" has "$labwc" "/usr/bin/lumaris-wayland --idle"
step "labwc: lumaris-wayland --at-login off" env LABWC_PID=1 lumaris-wayland --at-login off
step "   nothing of it left" gone "$labwc" "lumaris-wayland --idle"
for desk in KDE GNOME; do
  step "$desk: lumaris-wayland --at-login on" env XDG_CURRENT_DESKTOP=$desk lumaris-wayland --at-login on
  step "   ~/.config/autostart/lumaris-wayland.desktop runs the watch" has "$entry" "Exec=/usr/bin/lumaris-wayland --idle"
  step "$desk: lumaris-wayland --at-login off" env XDG_CURRENT_DESKTOP=$desk lumaris-wayland --at-login off
  step "   the entry is gone" test ! -e "$entry"
done
rm -rf "$HOME"

step "uninstall: apt-get remove lumaris" apt-get remove -y -q lumaris
step "   nothing left in /usr/bin" sh -c '! ls /usr/bin/lumaris* 2>/dev/null'
[ "$failures" -eq 0 ] && echo "every step did what the README says" || echo "$failures step(s) FAILED"
[ "$failures" -eq 0 ]
