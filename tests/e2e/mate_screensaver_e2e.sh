#!/usr/bin/env bash
# lumaris-xscreensaver under MATE's saver daemon (mate-screensaver) on an
# Xvfb of its own with a session bus: the package's desktop entry is found
# and chosen as the one theme, `mate-screensaver-command --activate` starts
# the front end in the daemon's window, the sky is exactly the snapshot's,
# and a key ends the saver (front end gone, desktop back).
# The front end reaches the daemon's hack folder as saver_daemon_lib.sh says.
# Usage: mate_screensaver_e2e.sh PATH/TO/lumaris-xscreensaver PATH/TO/lumaris-snapshot DESKTOP-ENTRY
FRONT=$1
SNAPSHOT=$2
ENTRY=$3
source "$(dirname "$0")/saver_daemon_lib.sh"
if [ -z "${LUMARIS_HACKS_PRIVATE:-}" ]; then
  for tool in mate-screensaver mate-screensaver-command gsettings dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (mate-screensaver is not packaged here?)"; exit 77; }
  done
fi
hacks_private_or_skip "$@"
source "$(dirname "$0")/xvfb_lib.sh"
require_tools xdotool import compare
hacks_put "$FRONT"

# The daemon's settings in a key file.
saver_user "$ENTRY" MATE
export GSETTINGS_BACKEND=keyfile

start_xvfb 1024x768
xsetroot -solid '#123456'
session_bus
DAEMON_PID=""
cleanup() {
  [ -n "$DAEMON_PID" ] && kill "$DAEMON_PID" 2>/dev/null
  kill "$BUS_PID" 2>/dev/null
  hacks_back
  e2e_cleanup
}
trap cleanup EXIT

gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-lumaris']"
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false
mate-screensaver --no-daemon --debug >"$E2E_TMP/daemon.log" 2>&1 &
DAEMON_PID=$!
check "mate-screensaver answers on the session bus" poll 10 bash -c "mate-screensaver-command --query >/dev/null 2>&1"
check_saver_session mate-screensaver-command "$SNAPSHOT"
finish
