#!/usr/bin/env bash
# What a frame costs on Wayland beside X11, measured from /proc side by side:
# lumaris-wayland on a headless sway output and lumaris-xscreensaver on an
# Xvfb screen of the same size, each for the given time at the given speed,
# by day with seagulls and airplanes; the saver's processes and the display
# server (sway or Xvfb) are counted together. Needs root (sway runs as the
# user nobody; it refuses root).
# Usage: scripts/wayland-cost.sh [WxH (1920x1080)] [SECONDS (30)] [SPEED (100)]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1920x1080}
seconds=${2:-30}
speed=${3:-100}
[ "$(id -u)" -eq 0 ] || { echo "run it as root: sway is started as the user nobody" >&2; exit 1; }
bash scripts/deps.sh test >/dev/null
cmake --preset default >/dev/null
cmake --build build --target lumaris-wayland lumaris-xscreensaver >/dev/null
source tests/e2e/xvfb_lib.sh

hz=$(getconf CLK_TCK)
ticks() { local p t=0; for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat"))); done; echo $t; }
# measure NAME SAVER-PIDS... -- SERVER-PID: prints the share of a core over
# the time and the milliseconds a frame (at the speed's frame rate); sets
# TOGETHER to the saver's and the server's share together.
measure() {
  local name=$1; shift
  local savers=() server
  while [ "$1" != -- ]; do savers+=("$1"); shift; done
  server=$2
  sleep 2  # past start-up
  local s0 x0 t0 s1 x1 t1
  s0=$(ticks "${savers[@]}") x0=$(ticks "$server") t0=$(date +%s.%N)
  sleep "$seconds"
  s1=$(ticks "${savers[@]}") x1=$(ticks "$server") t1=$(date +%s.%N)
  TOGETHER=$(awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
             'BEGIN { printf "%.3f", 100 * (s + x) / hz / (t1 - t0) }')
  awk -v name="$name" -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v speed="$speed" 'BEGIN {
    t = t1 - t0
    printf "  %-26s saver %5.2f %%  server %5.2f %%  together %5.2f %% of a core, %.2f ms a frame\n", name,
      100 * s / hz / t, 100 * x / hz / t, 100 * (s + x) / hz / t, 1000 * (s + x) / hz / (t * 1000 / speed)
  }'
}

settings=$E2E_TMP/home/.config/lumaris
mkdir -p "$settings"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:0000000c\r\n"minute"=dword:00000001\r\n"seagull"=dword:00000001\r\n"airplane"=dword:000003e8\r\n"speed"=dword:%08x\r\n' \
  "$speed" >"$settings/registry.reg"
echo "a frame at $size, speed $speed ms, by day with seagulls and airplanes, $seconds s each:"

# X11: the xscreensaver front end on the root window of an Xvfb.
start_xvfb "$size"
HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config build/lumaris-xscreensaver --root &
front=$!
measure "xscreensaver front end" "$front" -- "$XVFB_PID"
x11=$TOGETHER
kill "$front"; wait "$front" 2>/dev/null || true
stop_xvfb

# Wayland: lumaris-wayland on the one output of a headless sway.
chmod 755 "$E2E_TMP"
mkdir -p "$E2E_TMP/run"
cp build/lumaris-wayland "$E2E_TMP/"
chown -R nobody "$E2E_TMP/home" "$E2E_TMP/run"
chmod 700 "$E2E_TMP/run"
printf 'xwayland disable\noutput HEADLESS-1 mode %s\n' "$size" >"$E2E_TMP/sway.conf"
as_nobody() {
  env -i PATH=/usr/bin:/bin HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} \
    setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups "$@"
}
as_nobody sway -c "$E2E_TMP/sway.conf" >/dev/null 2>&1 &
poll 10 test -S "$E2E_TMP/run/wayland-1"
WAYLAND_DISPLAY=wayland-1
sway=$(pgrep -u nobody -x sway)
# A headless sway costs something with no client at all (its output's frame
# clock; an idle Xvfb costs nothing): measured first and taken off.
measure "sway alone (its idle cost)" -- "$sway"
idle=$TOGETHER
as_nobody "$E2E_TMP/lumaris-wayland" &
poll 5 bash -c "[ \$(pgrep -u nobody -x lumaris-wayland | wc -l) -ge 2 ]"
measure "lumaris-wayland" $(pgrep -u nobody -x lumaris-wayland) -- "$sway"
awk -v all="$TOGETHER" -v idle="$idle" -v x11="$x11" -v speed="$speed" 'BEGIN {
  printf "  lumaris-wayland without sway'"'"'s idle cost: %.2f %% of a core, %.2f ms a frame (xscreensaver front end %.2f ms)\n",
    all - idle, (all - idle) * speed / 100, x11 * speed / 100
}'
pkill -u nobody -x lumaris-wayland || true
pkill -u nobody -x sway || true
