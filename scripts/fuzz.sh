#!/usr/bin/env bash
# Fuzzes the settings file parser and the registry key API with libFuzzer
# (clang, AddressSanitizer + UBSan). Usage: scripts/fuzz.sh [SECONDS] (default 60).
# New inputs collect in build-fuzz/corpus; a finding is written to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
mkdir -p build-fuzz/corpus
cd build-fuzz
set +e
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ./lumaris-registry-fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=./ \
  corpus ../tests/fuzz/corpus >fuzz.log 2>&1
rc=$?
set -e
runs=$(awk '/stat::number_of_executed_units/{print $NF}' fuzz.log)
if [ "$rc" -ne 0 ]; then
  grep -E "ERROR|property broken|^SUMMARY|artifact" fuzz.log | head -20 || true
  # The input itself, so that a finding on another machine can be replayed
  # here (base64 -d >input; ./lumaris-registry-fuzz input).
  for input in crash-* leak-* timeout-* oom-*; do
    [ -f "$input" ] && echo "fuzz: $input as base64: $(base64 -w0 "$input")"
  done
  echo "fuzz: FAILED after ${runs:-?} executions (build-fuzz/fuzz.log; the input is in build-fuzz/)"
  exit 1
fi
echo "fuzz: ${runs:-?} executions in ${seconds} s, no finding (build-fuzz/fuzz.log)"
