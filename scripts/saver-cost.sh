#!/usr/bin/env bash
# What the running saver costs: starts its own Xvfb at the given size, runs the
# real saver (/s) for the given time at the given speed (the frame interval in
# ms), by day (12:05) with seagulls and an airplane always under way, and
# prints, measured from /proc, the saver's and the X server's share of one
# core, the saver's voluntary wake-ups per second and its frames per second
# (X request writes per frame: the presentation).
# Usage: scripts/saver-cost.sh [WxH (1920x1080)] [SECONDS (30)] [SPEED (500)]
# LUMARIS=path measures another build of the program; BEFORE=path measures
# that one too, on the same server, for a side-by-side comparison.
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
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"speed"=dword:%08x\r\n"time"=dword:00000001\r\n"hour"=dword:0000000c\r\n"minute"=dword:00000005\r\n"seagull"=dword:00000001\r\n"airplane"=dword:000003e8\r\n' \
  "$speed" >"$(settings_file)"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime in clock ticks
wakeups() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$1/status"; }
writes() { awk '/^syscw/{print $2}' "/proc/$1/io"; }
hz=$(getconf CLK_TCK)

# measure NAME PROGRAM: one row of the table.
measure() {
  local name=$1 program=$2 saver s0 x0 v0 w0 t0 s1 x1 v1 w1 t1
  "$program" /s &
  saver=$!
  wait_for_window TLumarisWindow >/dev/null
  sleep 2  # past start-up
  s0=$(ticks $saver) x0=$(ticks "$XVFB_PID") v0=$(wakeups $saver) w0=$(writes $saver) t0=$(date +%s.%N)
  sleep "$seconds"
  s1=$(ticks $saver) x1=$(ticks "$XVFB_PID") v1=$(wakeups $saver) w1=$(writes $saver) t1=$(date +%s.%N)
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v v=$((v1 - v0)) -v w=$((w1 - w0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
      -v name="$name" 'BEGIN {
    t = t1 - t0
    printf "%-8s %8.2f %% %8.2f %% %8.2f %% %10.2f %8.2f\n", name, 100 * s / hz / t, 100 * x / hz / t,
           100 * (s + x) / hz / t, v / t, w / t
  }'
}

echo "saver at $size, speed $speed ms, ${seconds} s each, by day with seagulls and an airplane:"
printf "%-8s %10s %10s %10s %10s %8s\n" "" saver "X server" together "wake-ups/s" "writes/s"
[ -z "${BEFORE:-}" ] || measure before "$BEFORE"
measure now "${LUMARIS:-build/lumaris}"
