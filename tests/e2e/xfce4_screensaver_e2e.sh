#!/usr/bin/env bash
# lumaris-xscreensaver under Xfce's saver daemon (xfce4-screensaver) on an
# Xvfb of its own with a session bus where xfconfd is started on demand: the
# package's desktop entry is found and chosen as the one theme in the
# daemon's xfconf channel, `xfce4-screensaver-command --activate` starts the
# front end in the daemon's window, the sky is exactly the snapshot's, and a
# key ends the saver (front end gone, desktop back).
# The daemon runs only hacks from its known folders, /usr/libexec/xscreensaver
# among them: as for MATE's daemon, the folder gets a private mount holding
# the build's front end, or, where none can be made and the system is a
# throwaway one (LUMARIS_PACKAGE_INSTALL=system), the front end is put there
# itself and whatever lay in its place is put back afterwards.
# Usage: xfce4_screensaver_e2e.sh PATH/TO/lumaris-xscreensaver PATH/TO/lumaris-snapshot DESKTOP-ENTRY
FRONT=$1
SNAPSHOT=$2
ENTRY=$3
HACKS=/usr/libexec/xscreensaver
if [ -z "${LUMARIS_XFCE_PRIVATE:-}" ]; then
  for tool in xfce4-screensaver xfce4-screensaver-command xfconf-query dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (xfce4-screensaver is not packaged here?)"; exit 77; }
  done
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root (a private mount of $HACKS)"
    exit 77
  fi
  if unshare --mount --propagation private true 2>/dev/null; then
    LUMARIS_XFCE_PRIVATE=mount exec unshare --mount --propagation private bash "$0" "$@"
  fi
  if [ "${LUMARIS_PACKAGE_INSTALL:-}" != system ]; then
    echo "SKIP: no private mount namespace may be made here, and the system is not a throwaway one (LUMARIS_PACKAGE_INSTALL=system)"
    exit 77
  fi
  LUMARIS_XFCE_PRIVATE=copy
fi
source "$(dirname "$0")/xvfb_lib.sh"
require_tools xdotool import compare

mkdir -p "$E2E_TMP/hacks" "$HACKS"
cp "$FRONT" "$E2E_TMP/hacks/lumaris-xscreensaver"
PUT_ASIDE=""
hacks_back() {
  if [ "$LUMARIS_XFCE_PRIVATE" = mount ]; then
    umount "$HACKS" 2>/dev/null
  else
    rm -f "$HACKS/lumaris-xscreensaver"
    [ -z "$PUT_ASIDE" ] || mv "$PUT_ASIDE" "$HACKS/lumaris-xscreensaver"
  fi
}
trap 'hacks_back; e2e_cleanup' EXIT
if [ "$LUMARIS_XFCE_PRIVATE" = mount ]; then
  mount --bind "$E2E_TMP/hacks" "$HACKS"
else
  if [ -e "$HACKS/lumaris-xscreensaver" ]; then
    PUT_ASIDE=$E2E_TMP/put-aside
    mv "$HACKS/lumaris-xscreensaver" "$PUT_ASIDE"
  fi
  cp "$FRONT" "$HACKS/lumaris-xscreensaver"
fi

# The user's side, in a home of its own: the entry where a user's desktop
# entries live, stored settings at 7:00 without airplanes; xfconfd keeps the
# daemon's channel under this XDG_CONFIG_HOME.
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CURRENT_DESKTOP=XFCE
mkdir -p "$XDG_DATA_HOME/applications/screensavers" "$XDG_CONFIG_HOME/lumaris"
cp "$ENTRY" "$XDG_DATA_HOME/applications/screensavers/lumaris.desktop"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:00000007\r\n"minute"=dword:00000000\r\n"airplane"=dword:00000000\r\n' \
  >"$XDG_CONFIG_HOME/lumaris/registry.reg"

start_xvfb 1024x768
xsetroot -solid '#123456'
dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" >/dev/null 2>&1 &
BUS_PID=$!
poll 5 test -s "$E2E_TMP/bus" || { echo "FAIL - the session bus did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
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
front_ends() { pgrep -P "$DAEMON_PID" -f "^$HACKS/lumaris-xscreensaver" || true; }
drawn() { import -window root "$E2E_TMP/shot.png" && [ "$(pixels "$E2E_TMP/shot.png" 1x1+0+0)" != "#000000" ] &&
            [ "$(pixels "$E2E_TMP/shot.png" 1x1+0+0)" != "#123456" ]; }

xfce4-screensaver-command --activate >/dev/null
check "the daemon runs the entry's command, the front end" poll 10 bash -c "[ -n \"\$(pgrep -P $DAEMON_PID -f '^$HACKS/lumaris-xscreensaver')\" ]"
check "the daemon says it is active" bash -c "xfce4-screensaver-command --query | grep -q 'is active'"
poll 10 drawn || true
"$SNAPSHOT" --size 1024x768 --time 07:00 --frames 3 --out "$E2E_TMP/snap.png"
# The sky above the glints' reach (the sun in it) holds no random draw: every
# pixel equals the snapshot's. A frame may still be on its way: the screen is
# taken again until it matches (up to 5 s).
differing() {  # differing CROP: pixels of the crop that differ
  convert "$E2E_TMP/shot.png" -crop "$1" +repage "$E2E_TMP/a.png"
  convert "$E2E_TMP/snap.png" -crop "$1" +repage "$E2E_TMP/b.png"
  pixels_differing "$E2E_TMP/a.png" "$E2E_TMP/b.png"
}
sky_matches() { import -window root "$E2E_TMP/shot.png" && [ "$(differing 1024x487+0+0)" = 0 ]; }
poll 5 sky_matches || true
sky=$(differing 1024x487+0+0)
check "the screen's sky equals the snapshot's, pixel for pixel ($sky of 498688 differ)" test "$sky" = 0

front=$(front_ends)
check "the front end runs before the key (pid ${front:-none})" test -n "$front"
xdotool key a
gone() { [ -z "$(front_ends)" ]; }
check "a key ends the front end" poll 5 gone
check "... and the daemon is inactive again" poll 5 bash -c "xfce4-screensaver-command --query | grep -q 'is inactive'"
desktop_back() { import -window root "$E2E_TMP/after.png"; [ "$(pixels "$E2E_TMP/after.png" 1x1+500+300)" = "#123456" ]; }
check "the desktop shows again" poll 5 desktop_back
if [ "$FAILURES" -ne 0 ]; then
  echo "the daemon said:"; grep -iE 'job|command|theme|exec' "$E2E_TMP/daemon.log" | head -n 40
fi
finish
