# Helpers for the tests of the saver daemons of MATE's family, which run
# hacks only from their known folders (/usr/libexec/xscreensaver among them)
# and pick their themes from the screensavers/*.desktop entries.
# hacks_private_or_skip "$@" comes first: it runs the script again in a
# private mount namespace, where /usr/libexec/xscreensaver gets a mount of
# its own holding the build's front end and nothing of the machine's system
# is touched. Where no private mount can be made (inside a container's root)
# and the system is a throwaway one (LUMARIS_PACKAGE_INSTALL=system, as CI's
# fresh Debian says), the front end is put there itself and whatever lay in
# its place is put back afterwards.
HACKS=/usr/libexec/xscreensaver

hacks_private_or_skip() {
  [ -n "${LUMARIS_HACKS_PRIVATE:-}" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root (a private mount of $HACKS)"
    exit 77
  fi
  if unshare --mount --propagation private true 2>/dev/null; then
    LUMARIS_HACKS_PRIVATE=mount exec unshare --mount --propagation private bash "$0" "$@"
  fi
  if [ "${LUMARIS_PACKAGE_INSTALL:-}" != system ]; then
    echo "SKIP: no private mount namespace may be made here, and the system is not a throwaway one (LUMARIS_PACKAGE_INSTALL=system)"
    exit 77
  fi
  LUMARIS_HACKS_PRIVATE=copy
}

PUT_ASIDE=""
# hacks_put FRONT: the front end as $HACKS/lumaris-xscreensaver (after
# xvfb_lib.sh, whose E2E_TMP it uses); hacks_back undoes it.
hacks_put() {
  mkdir -p "$E2E_TMP/hacks" "$HACKS"
  cp "$1" "$E2E_TMP/hacks/lumaris-xscreensaver"
  trap 'hacks_back; e2e_cleanup' EXIT
  if [ "$LUMARIS_HACKS_PRIVATE" = mount ]; then
    mount --bind "$E2E_TMP/hacks" "$HACKS"
  else
    if [ -e "$HACKS/lumaris-xscreensaver" ]; then
      PUT_ASIDE=$E2E_TMP/put-aside
      mv "$HACKS/lumaris-xscreensaver" "$PUT_ASIDE"
    fi
    cp "$1" "$HACKS/lumaris-xscreensaver"
  fi
}
hacks_back() {
  if [ "$LUMARIS_HACKS_PRIVATE" = mount ]; then
    umount "$HACKS" 2>/dev/null
  else
    rm -f "$HACKS/lumaris-xscreensaver"
    [ -z "$PUT_ASIDE" ] || mv "$PUT_ASIDE" "$HACKS/lumaris-xscreensaver"
    PUT_ASIDE=""
  fi
}

# saver_user ENTRY DESKTOP: the user's side, in a home of its own (the
# daemons hand their hacks HOME, not XDG_CONFIG_HOME): the entry where a
# user's desktop entries live, stored settings at 7:00 without airplanes.
saver_user() {
  export HOME=$E2E_TMP/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CURRENT_DESKTOP=$2
  mkdir -p "$XDG_DATA_HOME/applications/screensavers" "$XDG_CONFIG_HOME/lumaris"
  cp "$1" "$XDG_DATA_HOME/applications/screensavers/lumaris.desktop"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:00000007\r\n"minute"=dword:00000000\r\n"airplane"=dword:00000000\r\n' \
    >"$XDG_CONFIG_HOME/lumaris/registry.reg"
}

# session_bus: a session bus of the test's own (BUS_PID), exported in
# DBUS_SESSION_BUS_ADDRESS; services it starts get the test's environment.
session_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" >/dev/null 2>&1 &
  BUS_PID=$!
  poll 5 test -s "$E2E_TMP/bus" || { echo "FAIL - the session bus did not start"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
}

# check_sky SNAPSHOT: the screen (1024x768, the front end drawing 7:00) has
# the snapshot's sky. The sky above the glints' reach (the sun in it) holds
# no random draw: every pixel equals the snapshot's. A frame may still be on
# its way: the screen is taken again until it matches (up to 5 s).
check_sky() {
  drawn() { import -window root "$E2E_TMP/shot.png" && [ "$(pixels "$E2E_TMP/shot.png" 1x1+0+0)" != "#000000" ] &&
              [ "$(pixels "$E2E_TMP/shot.png" 1x1+0+0)" != "#123456" ]; }
  poll 10 drawn || true
  "$1" --size 1024x768 --time 07:00 --frames 3 --out "$E2E_TMP/snap.png"
  differing() {  # differing CROP: pixels of the crop that differ
    convert "$E2E_TMP/shot.png" -crop "$1" +repage "$E2E_TMP/a.png"
    convert "$E2E_TMP/snap.png" -crop "$1" +repage "$E2E_TMP/b.png"
    pixels_differing "$E2E_TMP/a.png" "$E2E_TMP/b.png"
  }
  sky_matches() { import -window root "$E2E_TMP/shot.png" && [ "$(differing 1024x487+0+0)" = 0 ]; }
  poll 5 sky_matches || true
  local sky
  sky=$(differing 1024x487+0+0)
  check "the screen's sky equals the snapshot's, pixel for pixel ($sky of 498688 differ)" test "$sky" = 0
}

# check_saver_session COMMAND SNAPSHOT: with the daemon running as
# DAEMON_PID, its log in $E2E_TMP/daemon.log, and COMMAND its command tool:
# `COMMAND --activate` makes it run the front end as its child and say it is
# active; the sky is the snapshot's; a key ends the front end, the daemon
# says it is inactive again and the desktop shows.
check_saver_session() {
  local cmd=$1 front
  front_ends() { pgrep -P "$DAEMON_PID" -f "^$HACKS/lumaris-xscreensaver" || true; }
  running() { [ -n "$(front_ends)" ]; }
  gone() { [ -z "$(front_ends)" ]; }
  "$cmd" --activate >/dev/null
  check "the daemon runs the entry's command, the front end" poll 10 running
  check "the daemon says it is active" bash -c "$cmd --query | grep -q 'is active'"
  check_sky "$2"
  front=$(front_ends)
  check "the front end runs before the key (pid ${front:-none})" test -n "$front"
  xdotool key a
  check "a key ends the front end" poll 5 gone
  check "... and the daemon is inactive again" poll 5 bash -c "$cmd --query | grep -q 'is inactive'"
  desktop_back() { import -window root "$E2E_TMP/after.png"; [ "$(pixels "$E2E_TMP/after.png" 1x1+500+300)" = "#123456" ]; }
  check "the desktop shows again" poll 5 desktop_back
  if [ "$FAILURES" -ne 0 ]; then
    echo "the daemon said:"; grep -iE 'job|command|theme|exec' "$E2E_TMP/daemon.log" | head -n 40
  fi
}
