#!/usr/bin/env bash
# What the running saver costs: starts its own Xvfb at the given size, runs the
# real saver (/s) for the given time at the given speed (the frame interval in
# ms) and prints, measured from /proc, the saver's and the X server's share of
# one core, the saver's voluntary wake-ups per second and its frames per
# second (one X request write per frame: the presentation).
# Usage: scripts/saver-cost.sh [WxH (1920x1080)] [SECONDS (30)] [SPEED (500)]
# (LUMARIS=path measures another build of the program.)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1920x1080}
seconds=${2:-30}
speed=${3:-500}
bash scripts/deps.sh test >/dev/null
cmake --preset default >/dev/null
[ -n "${LUMARIS:-}" ] || cmake --build build --target lumaris >/dev/null
source tests/e2e/xvfb_lib.sh
start_xvfb "$size"
fresh_settings cost
mkdir -p "$XDG_CONFIG_HOME/lumaris"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"speed"=dword:%08x\r\n' \
  "$speed" >"$(settings_file)"
"${LUMARIS:-build/lumaris}" /s &
saver=$!
wait_for_window TLumarisWindow >/dev/null
sleep 2  # past start-up

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime in clock ticks
wakeups() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$1/status"; }
writes() { awk '/^syscw/{print $2}' "/proc/$1/io"; }
hz=$(getconf CLK_TCK)
s0=$(ticks $saver) x0=$(ticks "$XVFB_PID") v0=$(wakeups $saver) w0=$(writes $saver) t0=$(date +%s.%N)
sleep "$seconds"
s1=$(ticks $saver) x1=$(ticks "$XVFB_PID") v1=$(wakeups $saver) w1=$(writes $saver) t1=$(date +%s.%N)
kill "$saver"
wait "$saver" 2>/dev/null || true
awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v v=$((v1 - v0)) -v w=$((w1 - w0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    -v size="$size" -v speed="$speed" 'BEGIN {
  t = t1 - t0
  printf "saver at %s, speed %d ms, %.1f s:\n", size, speed, t
  printf "  saver CPU     %5.2f %% of a core\n", 100 * s / hz / t
  printf "  X server CPU  %5.2f %% of a core\n", 100 * x / hz / t
  printf "  together      %5.2f %%\n", 100 * (s + x) / hz / t
  printf "  wake-ups      %5.2f a second (voluntary context switches)\n", v / t
  printf "  frames        %5.2f a second\n", w / t
}'
