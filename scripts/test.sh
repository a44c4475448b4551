#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests on the
# normal build, unit tests again under AddressSanitizer + UBSan, lumaris.scr
# cross-built for 32-bit Windows and tested under Wine, and a minute of fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMARIS_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

# lumaris.scr: the layer and the system code on the real <windows.h> with the
# Win32 backend, cross-built, then run under Wine.
cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win32 -j "$jobs"
bash tests/e2e/wine_e2e.sh build-win32/lumaris.scr build-win32/find_window.exe build/lumaris-snapshot

# The settings file parser and key API under libFuzzer for about a minute.
bash scripts/fuzz.sh 60
