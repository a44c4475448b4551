#!/usr/bin/env bash
# Fuzzes the settings file parser with the registry key API, and the catalog
# reader, with libFuzzer (clang, AddressSanitizer + UBSan), each for SECONDS.
# Usage: scripts/fuzz.sh [SECONDS] (default 60). New inputs collect in
# build-fuzz/corpus and build-fuzz/catalog-corpus; a finding is written to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
cd build-fuzz
failed=0
# fuzz NAME TARGET CORPUS SEEDS: one target; its log is build-fuzz/NAME.log.
fuzz() {
  local name=$1 target=$2 corpus=$3 seeds=$4 log=$1.log rc runs
  mkdir -p "$corpus"
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "./$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="./$name-" \
    "$corpus" "$seeds" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(awk '/stat::number_of_executed_units/{print $NF}' "$log")
  if [ "$rc" -ne 0 ]; then
    grep -E "ERROR|property broken|^SUMMARY|artifact" "$log" | head -20 || true
    # The input itself, so that a finding on another machine can be replayed
    # here (base64 -d >input; ./$target input).
    for input in "$name"-crash-* "$name"-leak-* "$name"-timeout-* "$name"-oom-*; do
      [ -f "$input" ] && echo "fuzz: $input as base64: $(base64 -w0 "$input")"
    done
    echo "fuzz: $name FAILED after ${runs:-?} executions (build-fuzz/$log; the input is in build-fuzz/)"
    failed=1
    return 0
  fi
  echo "fuzz: $name: ${runs:-?} executions in ${seconds} s, no finding (build-fuzz/$log)"
}
fuzz registry lumaris-registry-fuzz corpus ../tests/fuzz/corpus
fuzz catalog lumaris-catalog-fuzz catalog-corpus ../tests/fuzz/catalog_corpus
exit "$failed"
