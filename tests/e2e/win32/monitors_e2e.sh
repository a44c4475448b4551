#!/usr/bin/env bash
# lumaris.scr /s on two monitors: a Xephyr of two Xinerama screens (800x600
# and 640x480 beside it), which Wine reports as two monitors. Each is covered
# by a window with its own scene at its size (the snapshot's at that size), a
# second /s opens nothing, WM_DISPLAYCHANGE leaves both covered, and a click
# on the second, or a key once it is active, ends both with exit code 0.
# Usage: monitors_e2e.sh PATH/TO/lumaris.scr PATH/TO/probe.exe PATH/TO/lumaris-snapshot
SCR=$1
PROBE=$2
SNAPSHOT=$3
source "$(dirname "$0")/../xvfb_lib.sh"
start_xvfb 1600x800
# The two-screen server inside, on a display number of its own.
: >"$E2E_TMP/xephyr-display"
Xephyr -displayfd 3 -screen 800x600 -screen 640x480 +xinerama -nolisten tcp -noreset \
  3>"$E2E_TMP/xephyr-display" >"$E2E_TMP/xephyr.log" 2>&1 &
XEPHYR_PID=$!
trap 'kill $XEPHYR_PID 2>/dev/null || true; wait $XEPHYR_PID 2>/dev/null || true; e2e_cleanup' EXIT
n=""
for _ in $(seq 200); do
  n=$(head -n1 "$E2E_TMP/xephyr-display" 2>/dev/null || true)
  [ -n "$n" ] && break
  sleep 0.05
done
[ -n "$n" ] || { cat "$E2E_TMP/xephyr.log" >&2; echo "Xephyr did not start" >&2; exit 1; }
export DISPLAY=":$n"
source "$(dirname "$0")/wine_lib.sh"
new_prefix

monitors=$(probe monitors | tr '\n' ' ')
# Wine 8 (Debian 12) reports Xephyr's two Xinerama screens side by side;
# Wine 10 (Debian 13) reports both at the first one's place and size, so there
# is no second monitor to cover there.
if [ "$(wc -w <<<"$monitors")" = 4 ] && [ "$(cut -d' ' -f1 <<<"$monitors")" = "$(cut -d' ' -f3 <<<"$monitors")" ]; then
  echo "SKIP: $(wine --version 2>/dev/null) reports Xephyr's two Xinerama screens as one place twice ($monitors)"
  wineserver -k 2>/dev/null || true
  wineserver -w
  exit 77
fi
check "Wine sees two monitors ($monitors)" test "$monitors" = "0,0,800,600 primary=1 800,0,1440,480 primary=0 "
set_value time 1
set_value hour 7
set_value speed 100
# covered: one window on each monitor, of two processes.
covered() {
  probe windows TLumarisWindow | sort >"$E2E_TMP/windows"
  test "$(cut -d' ' -f1 "$E2E_TMP/windows" | tr '\n' ' ')" = "0,0,800,600 800,0,1440,480 " &&
    test "$(cut -d' ' -f2 "$E2E_TMP/windows" | sort -u | wc -l)" = 2
}
start_saver() {
  wine "$SCR" /s 2>/dev/null &
  SAVER_PID=$!
  wait_found TLumarisWindow 20
  poll 20 covered
}

start_saver
check "/s covers both monitors, a window of its own process on each ($(tr '\n' ' ' <"$E2E_TMP/windows"))" covered
check "the window FindWindowA finds is maximised and topmost ($(probe window TLumarisWindow | cut -d' ' -f1,2))" \
  bash -c "wine '$PROBE' window TLumarisWindow 2>/dev/null | grep -q '^zoomed=1 topmost=1 '"
wait_painted "$E2E_TMP/screen.png" 799,599
XDG_CONFIG_HOME=$E2E_TMP/none "$SNAPSHOT" --size 800x600 --time 07:00 --frames 3 --out "$E2E_TMP/snap-800.png"
XDG_CONFIG_HOME=$E2E_TMP/none "$SNAPSHOT" --size 640x480 --time 07:00 --frames 3 --out "$E2E_TMP/snap-640.png"
# The skies (above the glints) pixel for pixel, each at its monitor's size.
differing() {  # SCREEN-CROP SNAPSHOT SIZE
  convert "$E2E_TMP/screen.png" -crop "$1" +repage "$E2E_TMP/a.png" &&
    convert "$2" -crop "$3+0+0" +repage "$E2E_TMP/b.png" &&
    compare -metric AE "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 || true
}
sky=$(differing 800x370+0+0 "$E2E_TMP/snap-800.png" 800x370)
check "the primary shows the 800x600 scene ($sky sky pixels differ)" test "$sky" = 0
sky=$(differing 640x290+800+0 "$E2E_TMP/snap-640.png" 640x290)
check "the second shows the 640x480 scene ($sky sky pixels differ)" test "$sky" = 0

wine "$SCR" /s 2>/dev/null &
second=$!
check "a second /s exits 0 at once" exited_with $second 10 0
check "and both monitors are still covered by the first" covered
before=$(cut -d' ' -f3 "$E2E_TMP/windows" | tr '\n' ' ')
probe displaychange TLumarisWindow
renewed() { covered && test "$(cut -d' ' -f3 "$E2E_TMP/windows" | tr '\n' ' ')" != "$before"; }
check "after WM_DISPLAYCHANGE both are covered, the second by a new window" poll 20 renewed

xdotool mousemove 1100 200
sleep 0.3
xdotool click 1
check "a click on the second ends it with exit code 0" exited_with $SAVER_PID 10 0
none_left() { test "$(probe count TLumarisWindow)" = 0; }
check "no saver window is left on either monitor" poll 10 none_left

# Clicks do not stop it: one on the second monitor makes its window the
# active one, and a key there ends both.
set_value stopclick 0
start_saver
check "started again it covers both" covered
xdotool mousemove 1100 200
sleep 0.3
xdotool click 1
sleep 0.5
check "with stopclick off a click leaves it running" exited_with $SAVER_PID 0 running
focus=$(probe focus)
check "the second monitor's window has the focus ($focus)" grep -q '^TLumarisWindow 800,0,1440,480 ' <<<"$focus"
xdotool key a
check "a key on the second ends the saver with exit code 0" exited_with $SAVER_PID 10 0
check "no saver window is left" poll 10 none_left
wineserver -k 2>/dev/null || true
finish
