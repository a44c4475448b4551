#!/usr/bin/env bash
# lumaris-wayland --at-login on|off, the file each desktop reads at login:
#   files: a table of homes (sway with no configuration, with one of its own
#          and without a last newline, ~/.sway/config before ~/.config, a
#          configuration that is a link; labwc's autostart script; GNOME's
#          and KDE's XDG autostart entry): on puts the watch's line in, on
#          again changes nothing, off gives back the file byte for byte (or
#          takes away the one it made); the entry read by systemd's autostart
#          generator and its unit by systemd-analyze verify; bad words and an
#          unreadable file leave everything as it was.
#   sway, labwc: the compositor headless as an unprivileged user reading the
#          user's own files: after on it starts the watch at its start,
#          which starts the saver on both outputs; after off a new one
#          starts none.
# Usage: wayland_at_login_e2e.sh files|sway|labwc PATH/TO/lumaris-wayland [PATH/TO/lumaris-wayland.service]
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
MODE=$1
FRONT=$(realpath "$2")
UNIT=${3:-}
TMP=$(mktemp -d /tmp/lumaris-at-login-XXXXXX)
trap 'declare -F cleanup_more >/dev/null && cleanup_more; rm -rf "$TMP"' EXIT

# at HOME DESKTOP-ENV... -- ARGS: the front end in HOME as that desktop's session.
at() {
  local home=$1
  shift
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" "${envs[@]}" "$FRONT" --at-login "$@" >"$TMP/out" 2>&1
}
# Every file's text, mode and kind (a folder made on the way may stay).
sum() { find "$1" -type f -print0 | sort -z | xargs -0 -r md5sum; find "$1" ! -type d -printf '%p %m %y %l\n' | sort; }
SWAY=(SWAYSOCK=/nowhere/sway-ipc.sock)
LABWC=(XDG_CURRENT_DESKTOP=labwc:wlroots LABWC_PID=1)
GNOME=(XDG_CURRENT_DESKTOP=GNOME)
KDE=(XDG_CURRENT_DESKTOP=KDE)

# verify UNIT: systemd-analyze verify, for a user manager, says nothing.
verify() {
  mkdir -p -m 700 "$TMP/runtime"
  env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$TMP/runtime" systemd-analyze --user --man=no verify "$1" >"$TMP/verify" 2>&1
  # What it says of this machine (a cgroup v1 host) is no fault of the unit.
  SEEN=$(grep -v 'running with legacy cgroups v1' "$TMP/verify" || true)
  [ -z "$SEEN" ]
}

if [ "$MODE" = files ]; then
  # case NAME SESSION FILE: a home prepared by prepare_NAME; FILE the one
  # the desktop reads (relative to the home).
  prepare_sway_new() { :; }
  prepare_sway_own() { mkdir -p "$1/.config/sway"; printf 'set $mod Mod4\nbindsym $mod+q kill\noutput * bg #000000 solid_color' >"$1/.config/sway/config"; }
  prepare_sway_dot() { prepare_sway_own "$1"; mkdir -p "$1/.sway"; printf 'xwayland disable\n' >"$1/.sway/config"; }
  prepare_sway_link() {
    mkdir -p "$1/dotfiles" "$1/.config/sway"
    printf 'include ~/dotfiles/more\n' >"$1/dotfiles/sway.conf"
    ln -s ../../dotfiles/sway.conf "$1/.config/sway/config"
  }
  prepare_labwc() {
    mkdir -p "$1/.config/labwc"
    printf '#!/bin/sh\nswaybg -c "#113355" >/dev/null 2>&1 &\nexec waybar\n' >"$1/.config/labwc/autostart"
    chmod 750 "$1/.config/labwc/autostart"
  }
  prepare_gnome() { mkdir -p "$1/.config/autostart"; printf '[Desktop Entry]\nType=Application\nExec=true\n' >"$1/.config/autostart/other.desktop"; }
  while read -r name session file expect; do
    home=$TMP/$name
    mkdir -p "$home"
    "prepare_${name%%:*}" "$home"
    before=$(sum "$home")
    session_env="${session}[@]"
    at "$home" "${!session_env}" -- on --idle 240 --speed 2 && code=0 || code=$?
    check "$name: on exits 0" test "$code" = 0
    check "$name: the watch's line is in $file" grep -qx "$expect" "$home/$file"
    case $name in
      sway_own) check "$name: the user's lines stay, the last without its newline" \
        bash -c "tail -c 32 '$home/$file' | grep -q 'solid_color$' && grep -qx 'set \$mod Mod4' '$home/$file'" ;;
      sway_new) check "$name: the made file takes in the system's configuration" \
        grep -qx 'include /etc/sway/config' "$home/$file" ;;
      sway_dot) check "$name: ~/.config/sway/config is left alone" \
        bash -c "! grep -q lumaris '$home/.config/sway/config'" ;;
      sway_link) check "$name: the link stays, its target holds the line" \
        bash -c "test -L '$home/.config/sway/config' && grep -q lumaris '$home/dotfiles/sway.conf'" ;;
      labwc) check "$name: the line comes after #! and before the script's exec, its mode stays 750" \
        bash -c "sed -n 1p '$home/$file' | grep -q '^#!' && sed -n 3p '$home/$file' | grep -q lumaris && \
          test \"\$(stat -c %a '$home/$file')\" = 750" ;;
    esac
    once=$(sum "$home")
    at "$home" "${!session_env}" -- on --idle 240 --speed 2 || true
    check "$name: on a second time changes nothing" test "$(sum "$home")" = "$once"
    check "$name: no temporary file is left" bash -c "! find '$home' -name '*.tmp.*' | grep -q ."
    at "$home" "${!session_env}" -- off || true
    check "$name: off gives the home back as it was" test "$(sum "$home")" = "$before"
    at "$home" "${!session_env}" -- off || true
    check "$name: off a second time is fine too" test "$(sum "$home")" = "$before"
  done <<EOF
sway_new SWAY .config/sway/config exec $FRONT --idle 240 --speed 2
sway_own SWAY .config/sway/config exec $FRONT --idle 240 --speed 2
sway_dot SWAY .sway/config exec $FRONT --idle 240 --speed 2
sway_link SWAY .config/sway/config exec $FRONT --idle 240 --speed 2
labwc LABWC .config/labwc/autostart $FRONT --idle 240 --speed 2 >/dev/null 2>&1 &
gnome GNOME .config/autostart/lumaris-wayland.desktop Exec=$FRONT --idle 240 --speed 2
gnome:kde KDE .config/autostart/lumaris-wayland.desktop Exec=$FRONT --idle 240 --speed 2
EOF

  # The entry as systemd's generator reads it (GNOME and Plasma under systemd
  # start autostart entries so), and the units it makes, verified.
  home=$TMP/generated
  mkdir -p "$home"
  at "$home" "${GNOME[@]}" -- on || true
  check "an entry without seconds runs --idle alone" grep -qx "Exec=$FRONT --idle" "$home/.config/autostart/lumaris-wayland.desktop"
  generator=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
  if [ -x "$generator" ]; then
    mkdir -p "$TMP/units"
    env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CONFIG_DIRS=/nowhere "$generator" "$TMP/units" "$TMP/units" "$TMP/units"
    unit="$TMP/units/app-lumaris\\x2dwayland@autostart.service"
    check "the autostart generator makes a unit of it" test -f "$unit"
    check "whose ExecStart is the watch" grep -q "^ExecStart=:$FRONT --idle\$" "$unit"
    command -v systemd-analyze >/dev/null && check "systemd-analyze verify finds nothing wrong with it" verify "$unit"
  else
    echo "SKIP: no systemd-xdg-autostart-generator (systemd's user generators): the entry is not generated"
  fi
  if [ -n "$UNIT" ] && command -v systemd-analyze >/dev/null; then
    sed "s|/usr/bin/lumaris-wayland|$FRONT|" "$UNIT" >"$TMP/lumaris-wayland.service"
    check "systemd-analyze verify finds nothing wrong with the package's user unit" verify "$TMP/lumaris-wayland.service"
  fi

  # Bad words and files: a clear word, exit status, and nothing changed.
  home=$TMP/bad
  mkdir -p "$home/.config/sway"
  printf 'xwayland disable\n' >"$home/.config/sway/config"
  before=$(sum "$home")
  at "$home" "${SWAY[@]}" -- maybe && code=0 || code=$?
  check "--at-login maybe is a usage error (exit $code)" test "$code" = 2
  at "$home" "${SWAY[@]}" -- on --speed '2;reboot' && code=0 || code=$?
  check "a bad option value is refused (exit $code)" test "$code" = 2
  cp "$FRONT" "$TMP/lumaris wayland"
  env -i HOME="$home" SWAYSOCK=/x "$TMP/lumaris wayland" --at-login on >"$TMP/out" 2>&1 && code=0 || code=$?
  check "a program path with a space is refused with a reason (exit $code)" \
    bash -c "test $code = 1 && grep -q 'cannot stand unquoted' '$TMP/out'"
  mv "$home/.config/sway/config" "$home/config.saved" && mkdir "$home/.config/sway/config"
  at "$home" "${SWAY[@]}" -- on && code=0 || code=$?
  check "a folder where the configuration should be: exit 1 with a reason" \
    bash -c "test $code = 1 && grep -q 'no configuration file of text' '$TMP/out'"
  rmdir "$home/.config/sway/config" && mv "$home/config.saved" "$home/.config/sway/config"
  check "none of these changed anything" test "$(sum "$home")" = "$before"
  at "$TMP/nohome" HOME= "${SWAY[@]}" -- on && code=0 || code=$?
  check "without HOME: exit 1, nothing made" bash -c "test $code = 1 && test ! -e '$TMP/nohome'"
  finish
  exit 0
fi

[ "$MODE" = sway ] || [ "$MODE" = labwc ] || { echo "usage: $0 files|sway|labwc FRONT"; exit 2; }
COMPOSITOR=$MODE
skip_unless_root "$COMPOSITOR is started as another user"
command -v "$COMPOSITOR" >/dev/null || { echo "SKIP: no $COMPOSITOR here (labwc is installed on Debian 13 only)"; exit 77; }
source "$(dirname "$0")/wayland_user_lib.sh"
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
user_home "$FRONT"
if [ "$COMPOSITOR" = sway ]; then
  CONFIG=$HOME_DIR/.config/sway/config
  mkdir -p "$HOME_DIR/.config/sway"
  printf 'xwayland disable\noutput HEADLESS-1 mode 800x600 pos 0 0\n' >"$CONFIG"
else
  CONFIG=$HOME_DIR/.config/labwc/autostart
  mkdir -p "$HOME_DIR/.config/labwc"
  printf 'echo labwc ran its autostart\n' >"$CONFIG"
fi
user_owns
SESSION_ENV=(WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
COMPOSITOR_PID=""
ours() { pgrep -u "$USER_NAME" -f "^$FRONT" || true; }
stop_compositor() {
  if [ -n "$COMPOSITOR_PID" ]; then
    kill "$COMPOSITOR_PID" 2>/dev/null || true
    poll 5 bash -c "! kill -0 $COMPOSITOR_PID 2>/dev/null" || kill -KILL "$COMPOSITOR_PID" 2>/dev/null || true
    wait "$COMPOSITOR_PID" 2>/dev/null || true
  fi
  COMPOSITOR_PID=""
  local pids
  pids=$(ours)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  poll 5 bash -c "! pgrep -u $USER_NAME -f '^$FRONT' >/dev/null" || true
}
cleanup_more() { stop_compositor; }
# The compositor reading the user's own files (no -c, no -C), as at login;
# INSIDE is what its clients find in their environment.
start_compositor() {
  rm -f "$RUN"/wayland-* "$RUN"/sway-ipc.*
  unset WAYLAND_DISPLAY SWAYSOCK
  user_command "$COMPOSITOR"
  "${CMD[@]}" >>"$TMP/compositor.log" 2>&1 &
  COMPOSITOR_PID=$!
  if [ "$COMPOSITOR" = sway ]; then
    poll 10 bash -c "ls '$RUN'/sway-ipc.*.sock >/dev/null 2>&1" || { cat "$TMP/compositor.log"; echo "FAIL - sway did not start"; exit 1; }
    SWAYSOCK=$(ls "$RUN"/sway-ipc.*.sock | head -1)
    INSIDE=()
  else
    poll 10 bash -c "ls '$RUN'/wayland-? >/dev/null 2>&1" || { cat "$TMP/compositor.log"; echo "FAIL - labwc did not start"; exit 1; }
    WAYLAND_DISPLAY=$(cd "$RUN" && ls wayland-? | head -1)
    INSIDE=(env LABWC_PID="$COMPOSITOR_PID" XDG_CURRENT_DESKTOP=labwc:wlroots)
  fi
}
watches_are() { [ "$(pgrep -u "$USER_NAME" -f "^$FRONT --idle 2\$" | grep -c .)" = "$1" ]; }
copies_are() { [ "$(pgrep -u "$USER_NAME" -f "^$FRONT .*--output-global" | grep -c .)" = "$1" ]; }
before=$(md5sum <"$CONFIG")

start_compositor
user_command "${INSIDE[@]}" "$FRONT" --at-login on --idle 2
"${CMD[@]}" >"$TMP/on.log" 2>&1
check "on, run inside $COMPOSITOR, names its file" grep -q "$COMPOSITOR starts the idle watch at login.*$CONFIG" "$TMP/on.log"
check "nothing starts before the next login" watches_are 0
stop_compositor
start_compositor
check "at the next start $COMPOSITOR runs the watch" poll 10 watches_are 1
check "which starts the saver on both outputs after 2 s" poll 10 copies_are 2
[ "$COMPOSITOR" = labwc ] && check "... and labwc ran the rest of its autostart too" grep -q "labwc ran its autostart" "$TMP/compositor.log"
user_command "${INSIDE[@]}" "$FRONT" --at-login off
"${CMD[@]}" >"$TMP/off.log" 2>&1
check "off gives back its file byte for byte" test "$(md5sum <"$CONFIG")" = "$before"
stop_compositor
start_compositor
sleep 4
check "$COMPOSITOR started after off runs neither the watch nor the saver" test "$(ours | grep -c . || true)" = 0
if [ "$FAILURES" -ne 0 ]; then
  echo "--- $COMPOSITOR said (last lines):"; tail -20 "$TMP/compositor.log"
fi
finish
