#!/usr/bin/env bash
# Fuzzes the settings file parser and the registry key API with libFuzzer
# (clang, AddressSanitizer + UBSan). Usage: scripts/fuzz.sh [SECONDS] (default 60).
# New inputs collect in build-fuzz/corpus; a finding is written to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh fuzz
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMARIS_SANITIZE=ON \
  -DLUMARIS_FUZZ=ON -DLUMARIS_DESKTOP=OFF -DLUMARIS_TESTS=OFF -DLUMARIS_BENCH=OFF >/dev/null
cmake --build build-fuzz --target lumaris-registry-fuzz
mkdir -p build-fuzz/corpus
cd build-fuzz
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ./lumaris-registry-fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=./ \
  corpus ../tests/fuzz/corpus 2>&1 | tee fuzz.log | grep -E "^#[0-9]+[[:space:]]+(DONE|INITED)|stat::number_of_executed_units|ERROR|property broken" || true
test "${PIPESTATUS[0]}" -eq 0
