#!/usr/bin/env bash
# lumaris-wayland under GNOME Shell, run headless as an unprivileged user
# with two virtual monitors (1024x768, 800x600), a session bus and a stand-in
# system bus of its own (no logind, so no seats), settings in a key file:
#   - each monitor shows the scene the snapshot renders at its size, pixel
#     for pixel (screenshots asked of org.gnome.Shell.Screenshot from the
#     name org.gnome.Screenshot, as gnome-screenshot does);
#   - input sent as a remote desktop client sends it (org.gnome.Mutter.
#     RemoteDesktop) ends a saver started without --idle: a key in the
#     overview (which takes it), a key, a pointer jump of more than 50
#     pixels (steps of 20 leave it);
#   - --idle without seconds starts it a minute before GNOME's idle-delay
#     (half of it below two minutes: 10 s gives 5 s), and the saver leaves
#     GNOME's idle time growing, so GNOME's own blank and lock still come
#     at idle-delay; a key ends it, in the overview too.
# Usage: wayland_gnome_e2e.sh PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
source "$(dirname "$0")/wayland_user_lib.sh"
FRONT=$1
SNAPSHOT=$2
skip_unless_root "GNOME Shell is started as another user"
for tool in gnome-shell gjs dbus-daemon; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool here (GNOME Shell 48 is installed on Debian 13 only)"; exit 77; }
done
require_tools convert compare identify
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$(mktemp -d /tmp/lumaris-gnome-e2e-XXXXXX)
PIDS=()
ours() { pgrep -u "$USER_NAME" -f "^$TMP/lumaris-wayland" || true; }
trap 'end_user_processes; sleep 0.5; rm -rf "$TMP"' EXIT
user_home "$FRONT" "$(dirname "$0")/wayland/gnome_shell.js"
# GNOME's blank after 10 s.
mkdir -p "$HOME_DIR/.config/glib-2.0/settings"
printf '[org/gnome/desktop/session]\nidle-delay=uint32 10\n' >"$HOME_DIR/.config/glib-2.0/settings/keyfile"
user_owns
WAYLAND_DISPLAY=wayland-test
SESSION_ENV=(DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$RUN/system_bus"
  GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland)
background() {
  local log=$1
  shift
  in_background "$TMP/$log" "$@"
}
shell_js() { as_user gjs "$TMP/gnome_shell.js" "$@" 2>>"$TMP/other.log"; }
skip() { echo "SKIP: $1"; exit 77; }

background bus.log dbus-daemon --session --address="unix:path=$RUN/bus" --nofork --nopidfile
background bus.log dbus-daemon --session --address="unix:path=$RUN/system_bus" --nofork --nopidfile
poll 5 test -S "$RUN/bus" || skip "no session bus could be started"
poll 5 test -S "$RUN/system_bus" || skip "no stand-in system bus could be started"
background shell.log gnome-shell --headless --wayland --no-x11 --wayland-display=$WAYLAND_DISPLAY \
  --virtual-monitor 1024x768 --virtual-monitor 800x600
if ! poll 20 shell_js idletime >/dev/null; then
  tail -20 "$TMP/shell.log"
  skip "GNOME Shell did not start here (its log is above)"
fi
running() { kill -0 "$PID" 2>/dev/null; }
# same_sky X WxH: the monitor at X of the stage shows the snapshot's sky and sun.
same_sky() {
  SEEN="no screenshot"
  rm -f "$RUN/shot.png"
  shell_js shot "$RUN/shot.png" >/dev/null && sky_in "$RUN/shot.png" "$@"
}

# The session starts in the overview, which shows the saver's windows as
# thumbnails and takes every key itself.
sleep 1
start
check "in the overview the saver starts on both monitors" poll 10 copies_are -eq 3
sleep 1
shell_js input key:30 || true
check "where the first key ends it with 0 all the same (no --idle)" ended_with 5 0
# Escape twice: the search the key began, then the overview.
shell_js input key:1 sleep:300 key:1 || true
sleep 1

start
check "the saver comes on both monitors (a supervisor and two copies)" poll 10 copies_are -eq 3
check "the first monitor shows the scene the snapshot renders at 1024x768, pixel for pixel" poll 10 same_sky 0 1024x768
check "... and the second the one at 800x600" poll 10 same_sky 1024 800x600
shell_js input key:30 || true
check "a key sent through the remote desktop ends it with 0 (no --idle)" ended_with 5 0

# The pointer through one remote desktop session (a new session's first
# moves only bring the pointer in): two steps of 20 pixels, then a jump of 80.
user_command gjs "$TMP/gnome_shell.js" input sleep:2500 move:0,20 sleep:300 move:0,20 sleep:1500 move:0,80
"${CMD[@]}" 2>>"$TMP/other.log" &
MOVES=$!
sleep 0.3
start
sleep 4
check "pointer steps of 20 pixels leave it running" running
wait "$MOVES" || true
check "a jump of 80 pixels ends it with 0" ended_with 5 0

# The watch without seconds: GNOME's idle-delay of 10 s gives 5 s.
shell_js input key:42 || true
start --idle
WATCH=$PID
poll 5 copies_are -eq 1 || true
sleep 3
check "--idle alone on GNOME: no saver 3 s after the last input" copies_are -eq 1
check "... the saver on both monitors by 7 s (idle-delay 10 s less half)" poll 4 copies_are -eq 4
idle_then=$(shell_js idletime || echo 0)
sleep 2
idle_now=$(shell_js idletime || echo 0)
check "while it shows GNOME's idle time keeps growing ($idle_then ms, 2 s later $idle_now ms): GNOME's blank still comes" \
  test "$idle_now" -ge $((idle_then + 1500))
shell_js input key:30 || true
check "a key ends the saver, the watch stays" poll 5 copies_are -eq 1
# In the overview (the pointer in the hot corner) the saver's windows are
# thumbnails that get no input; the first input there ends them all the same.
shell_js input move:-4000,-4000 || true
check "... and it comes again, in the overview" poll 10 copies_are -eq 4
shell_js input key:30 || true
check "where the first key ends it too" poll 5 copies_are -eq 1
kill -TERM "$WATCH"
PID=$WATCH
check "SIGTERM ends the watch with 0" ended_with 3 0
if [ "$FAILURES" -ne 0 ]; then
  echo "--- the front end said:"; cat "$TMP/front.log"
  echo "--- other clients said:"; cat "$TMP/other.log" 2>/dev/null || true
  echo "--- GNOME Shell said (last lines):"; tail -20 "$TMP/shell.log"
fi
finish
