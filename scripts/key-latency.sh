#!/usr/bin/env bash
# How fast a key press ends the running saver on a busy machine: starts its
# own Xvfb, keeps every core busy with 2 x nproc spinning processes (the
# default; LOAD=N sets the number), starts the real saver (/s) and measures
# from the key press (xdotool) to the saver's exit, ROUNDS times (20). Prints
# each time and the median in milliseconds.
# Usage: scripts/key-latency.sh [ROUNDS] (LUMARIS=path measures another build)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
load=${LOAD:-$(( 2 * $(nproc) ))}
bash scripts/deps.sh test >/dev/null
cmake --preset default >/dev/null
[ -n "${LUMARIS:-}" ] || cmake --build build --target lumaris >/dev/null
source tests/e2e/xvfb_lib.sh
start_xvfb 1024x768
fresh_settings latency

spinners=()
stop_spinners() { [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true; }
trap 'stop_spinners; e2e_cleanup' EXIT
for _ in $(seq "$load"); do (while :; do :; done) & spinners+=($!); done

times=()
for round in $(seq "$rounds"); do
  "${LUMARIS:-build/lumaris}" /s &
  saver=$!
  wait_for_window TLumarisWindow 30 >/dev/null
  sleep 1  # past start-up and its first frames
  t0=$(date +%s%N)
  xdotool key q
  wait "$saver" || true
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
  echo "round $round: ${times[-1]} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')
echo "key press to exit with $load spinning processes on $(nproc) cores: median $median ms over $rounds rounds"
