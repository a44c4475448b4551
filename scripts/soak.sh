#!/usr/bin/env bash
# Soak: the sanitizer build of lumaris-snapshot over all 288 five-minute times
# of the day with every feature on, in parallel jobs. Prints the frames run,
# the faults (a non-zero exit or a sanitizer report) and the peak memory.
# Usage: scripts/soak.sh [FRAMES-PER-TIME (700)] [JOBS (nproc)] [WxH (320x200)]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-700}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
size=${3:-320x200}
bash scripts/deps.sh soak
cmake --preset sanitize >/dev/null
cmake --build build-sanitize --target lumaris-snapshot >/dev/null
out=$(mktemp -d /tmp/lumaris-soak-XXXXXX)
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME="$out/config"  # no user settings take part
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SNAPSHOT=$PWD/build-sanitize/lumaris-snapshot FRAMES=$frames SIZE=$size OUT=$out

run_one() {
  local hhmm=$1 n=$((10#${1%:*} * 12 + 10#${1#*:} / 5))
  local log="$OUT/${hhmm/:/}"
  /usr/bin/time -f "%M" -o "$log.mem" "$SNAPSHOT" --size "$SIZE" --time "$hhmm" --frames "$FRAMES" --seed "$n" \
    --set seagull=1 --set airplane=1000 --set moonphase=1 --set dontmovestar=1 --out "$log.png" 2>"$log.err"
  echo $? >"$log.rc"
}
export -f run_one

start=$(date +%s)
for h in $(seq 0 23); do for m in $(seq 0 5 55); do printf '%02d:%02d\n' "$h" "$m"; done; done |
  xargs -P "$jobs" -I{} bash -c 'run_one {}'
faults=0
for rc in "$out"/*.rc; do
  base=${rc%.rc}
  if [ "$(cat "$rc")" != 0 ] || grep -q -E "runtime error|AddressSanitizer|LeakSanitizer" "$base.err"; then
    faults=$((faults + 1))
    echo "fault at ${base##*/}:"; head -20 "$base.err"
  fi
done
runs=$(ls "$out"/*.rc | wc -l)
peak=$(cat "$out"/*.mem | sort -n | tail -1)
echo "times: $runs, frames: $((runs * frames)) at $size, faults: $faults, peak memory: $((peak / 1024)) MiB, $(( $(date +%s) - start )) s"
[ "$faults" -eq 0 ]
