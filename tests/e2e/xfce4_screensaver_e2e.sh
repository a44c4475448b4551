#!/usr/bin/env bash
# lumaris-xscreensaver under Xfce's saver daemon (xfce4-screensaver) on an
# Xvfb of its own with a session bus where xfconfd is started on demand: the
# package's desktop entry is found and chosen as the one theme in the
# daemon's xfconf channel, `xfce4-screensaver-command --activate` starts the
# front end in the daemon's window, the sky is exactly the snapshot's, and a
# key ends the saver (front end gone, desktop back).
# The front end reaches the daemon's hack folder as saver_daemon_lib.sh says.
# Usage: xfce4_screensaver_e2e.sh PATH/TO/lumaris-xscreensaver PATH/TO/lumaris-snapshot DESKTOP-ENTRY
FRONT=$1
SNAPSHOT=$2
ENTRY=$3
source "$(dirname "$0")/saver_daemon_lib.sh"
if [ -z "${LUMARIS_HACKS_PRIVATE:-}" ]; then
  for tool in xfce4-screensaver xfce4-screensaver-command xfconf-query dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (xfce4-screensaver is not packaged here?)"; exit 77; }
  done
fi
hacks_private_or_skip "$@"
source "$(dirname "$0")/xvfb_lib.sh"
require_tools xdotool import compare
hacks_put "$FRONT"

# xfconfd keeps the daemon's channel under this XDG_CONFIG_HOME.
saver_user "$ENTRY" XFCE

start_xvfb 1024x768
xsetroot -solid '#123456'
session_bus
DAEMON_PID=""
bus_pid() {  # bus_pid NAME: the process owning NAME on the session bus
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ { print $2 }'
}
cleanup() {
  [ -n "$DAEMON_PID" ] && kill "$DAEMON_PID" 2>/dev/null
  local conf
  conf=$(bus_pid org.xfce.Xfconf)
  [ -n "$conf" ] && kill "$conf" 2>/dev/null
  kill "$BUS_PID" 2>/dev/null
  hacks_back
  e2e_cleanup
}
trap cleanup EXIT

# The daemon's settings, through xfconfd as its preferences dialog stores
# them: mode 2 is "only one theme", the list holds the entry's theme id.
channel() { xfconf-query -c xfce4-screensaver "$@"; }
channel -p /saver/enabled -n -t bool -s true
channel -p /saver/mode -n -t int -s 2
channel -p /saver/themes/list -n -a -t string -s screensavers-lumaris
channel -p /lock/enabled -n -t bool -s false
channel -p /saver/idle-activation/enabled -n -t bool -s false
check "xfconfd keeps the chosen theme" bash -c "xfconf-query -c xfce4-screensaver -p /saver/themes/list | grep -qx screensavers-lumaris"
xfce4-screensaver --debug >"$E2E_TMP/daemon.log" 2>&1 &
STARTED_PID=$!
check "xfce4-screensaver answers on the session bus" poll 10 bash -c "xfce4-screensaver-command --query >/dev/null 2>&1"
# Whether it forked or not: the process that owns its bus name.
DAEMON_PID=$(bus_pid org.xfce.ScreenSaver)
[ -n "$DAEMON_PID" ] || DAEMON_PID=$STARTED_PID
check_saver_session xfce4-screensaver-command "$SNAPSHOT"
finish
