#!/usr/bin/env bash
# What the running saver costs beside a simple peer: starts its own Xvfb at
# the given size, runs lumaris-xscreensaver on the root window for the given
# time at the given speed (the frame interval in ms), by day (12:05, seagulls,
# an airplane always under way) or by night (00:00, the moon's phase), then
# Debian's popsquares on the same server at the same frame rate, and prints,
# measured from /proc, each one's CPU time a frame and the X server's while it
# ran, its voluntary wake-ups a frame, and its peak memory beyond the shared
# picture the server shows (VmHWM less RssShmem).
# Usage: scripts/saver-cost.sh [WxH (1920x1080)] [SECONDS (30)] [SPEED (100)] [day|night (day)]
# LUMARIS=path measures another build of lumaris-xscreensaver; BEFORE=path
# measures that one too, on the same server, for a side-by-side comparison;
# ROUNDS=n repeats the rows, interleaved.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1920x1080}
seconds=${2:-30}
speed=${3:-100}
daytime=${4:-day}
rounds=${ROUNDS:-1}
popsquares=/usr/libexec/xscreensaver/popsquares
bash scripts/deps.sh test >/dev/null
if [ -z "${LUMARIS:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build build --target lumaris-xscreensaver >/dev/null
fi
source tests/e2e/xvfb_lib.sh
start_xvfb "$size"
fresh_settings cost

case $daytime in
  day) scene=(--fixed-time --hour 12 --minute 5 --seagull --airplane 1000) ;;
  night) scene=(--fixed-time --hour 0 --minute 0 --moonphase --no-dontmovestar) ;;
  *) echo "saver-cost.sh: day or night, not $daytime" >&2; exit 2 ;;
esac

# CPU time in ns of all of a process's threads, from the scheduler (exact, not clock ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {printf "%.0f", t}'; }
wakeups() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$1/status"; }
# Peak resident memory less the shared memory it holds, in kB.
private_peak() { awk '/^VmHWM/{h=$2} /^RssShmem/{s=$2} END{print h - s}' "/proc/$1/status"; }
frames_per_second=$(awk -v s="$speed" 'BEGIN{print 1000 / s}')
reference_total=""

# measure NAME COMMAND...: one row of the table.
measure() {
  local name=$1 pid s0 x0 v0 t0 s1 x1 v1 t1 peak row
  shift
  "$@" &
  pid=$!
  sleep 2  # past start-up
  s0=$(cpu_ns $pid) x0=$(cpu_ns "$XVFB_PID") v0=$(wakeups $pid) t0=$(date +%s.%N)
  sleep "$seconds"
  s1=$(cpu_ns $pid) x1=$(cpu_ns "$XVFB_PID") v1=$(wakeups $pid) t1=$(date +%s.%N)
  peak=$(private_peak $pid)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  row=$(awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v v=$((v1 - v0)) -v t0="$t0" -v t1="$t1" \
      -v fps="$frames_per_second" -v peak="$peak" -v name="$name" -v ref="$reference_total" 'BEGIN {
    t = t1 - t0; frames = t * fps
    client = s / 1e6 / frames; server = x / 1e6 / frames; total = client + server
    ratio = ref == "" ? "" : sprintf("%.2f", total / ref)
    printf "%-11s %9.3f %9.3f %9.3f %8s %10.2f %9.1f|%.4f\n", name, client, server, total, ratio, v / frames,
           peak / 1024, total
  }')
  echo "${row%|*}"
  last_total=${row#*|}
}

echo "$size, $daytime, a frame every $speed ms, ${seconds} s each (ms of CPU a frame; memory beyond the shared picture):"
printf "%-11s %9s %9s %9s %8s %10s %9s\n" "" client "X server" total "÷ peer" "wake-ups" "peak MB"
for ((round = 0; round < rounds; ++round)); do
  # The peer first: the others are given as a multiple of its total.
  measure popsquares "$popsquares" -root -delay $((speed * 1000))
  reference_total=$last_total
  [ -z "${BEFORE:-}" ] || measure before "$BEFORE" --root --speed "$speed" "${scene[@]}"
  measure now "${LUMARIS:-build/lumaris-xscreensaver}" --root --speed "$speed" "${scene[@]}"
  reference_total=""
done
