#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests on the
# normal build, unit tests again under AddressSanitizer + UBSan, lumaris.scr
# and its installer cross-built for 32-bit Windows and tested under Wine
# (at 96 and 144 DPI, on two monitors), and a minute of fuzzing for each
# fuzz target. Each stage is announced; the last line is the one verdict,
# naming every test that was skipped and why.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
logs=build/test-logs
start=$(date +%s) stage_no=0 stages=6
failed=() skipped=() partly=()

stage() { stage_no=$((stage_no + 1)); echo; echo "==> [$stage_no/$stages] $* ($(( $(date +%s) - start )) s)"; }
verdict() {
  echo
  local took=$(( $(date +%s) - start ))
  if [ ${#skipped[@]} -ne 0 ]; then
    echo "Skipped:"; printf '  %s\n' "${skipped[@]}"
  fi
  if [ ${#partly[@]} -ne 0 ]; then
    echo "Passed with checks skipped:"; printf '  %s\n' "${partly[@]}"
  fi
  if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED after $took s:"; printf '  %s\n' "${failed[@]}"
    exit 1
  fi
  if [ ${#skipped[@]} -ne 0 ] || [ ${#partly[@]} -ne 0 ]; then
    local short=()
    [ ${#skipped[@]} -ne 0 ] && short+=("${#skipped[@]} test(s) did not run")
    [ ${#partly[@]} -ne 0 ] && short+=("${#partly[@]} ran only in part")
    echo "PASSED after $took s, but ${short[0]}${short[1]:+ and ${short[1]}} (listed above)."
  else
    echo "PASSED after $took s: every stage and every test ran."
  fi
  exit 0
}
must() {  # must WHAT COMMAND...: a step the later stages need
  "${@:2}" || { failed+=("$1"); verdict; }
}

# ctest_stage NAME CTEST-ARGS...: runs ctest, records failures and the
# reasons of skipped tests (each prints "SKIP: why" before exit 77).
ctest_stage() {
  local name=$1 dir=$2; shift 2
  local out="$logs/$name.log"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$out"
  # ctest names each failed test once in its closing list ("  N - name (Failed)").
  [ "${PIPESTATUS[0]}" -eq 0 ] ||
    failed+=("$name: $(sed -n '/tests FAILED:/,$p' "$out" | grep -c -E '^[[:space:]]+[0-9]+ - ') test(s), see above")
  local test reason
  while read -r test; do
    # A script says "SKIP: why"; GoogleTest says "file:line: Skipped" and then why.
    reason=$(awk -v t="$test" '/^[0-9]+\/[0-9]+ Testing: /{on = $3 == t}
                               on && /^SKIP: /{sub(/^SKIP: /, ""); print; exit}
                               on && /: Skipped$/{getline; print; exit}' \
      "$dir/Testing/Temporary/LastTest.log")
    skipped+=("$test ($name): ${reason:-no reason given}")
  done < <(sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *\*+Skipped.*/\1/p' "$out")
  # A test that passed but said "SKIP: why" for some of its checks ran only in part.
  while read -r line; do
    partly+=("$line")
  done < <(awk -v stage="$name" '/^[0-9]+\/[0-9]+ Testing: /{t = $3; n = 0; why = ""}
                                 /^SKIP: /{n++; if (why == "") {why = $0; sub(/^SKIP: /, "", why)}}
                                 /^Test Passed\./ && n {print t " (" stage "): " n " check(s) skipped, first: " why}' \
    "$dir/Testing/Temporary/LastTest.log")
}

stage "Debian packages the build and the tests need"
must "installing the Debian packages" bash scripts/deps.sh test
mkdir -p "$logs"

stage "build (RelWithDebInfo, -Wall -Wextra, warnings are errors)"
must "configuring build/" cmake --preset default -DLUMARIS_WERROR=ON >/dev/null
must "building build/" cmake --build --preset default -j "$jobs"

stage "unit, tool, end-to-end and package tests"
ctest_stage tests build

stage "unit tests and lumaris-wayland under AddressSanitizer + UndefinedBehaviorSanitizer"
must "configuring build-sanitize/" cmake --preset sanitize -DLUMARIS_WERROR=ON >/dev/null
must "building build-sanitize/" cmake --build --preset sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest_stage sanitize build-sanitize -L unit
# The Wayland front end's own protocol code, run for real under sway.
ctest_stage sanitize-wayland build-sanitize -R '^e2e_wayland(_idle)?$'
unset ASAN_OPTIONS UBSAN_OPTIONS

# lumaris.scr: the layer and the system code on the real <windows.h> with the
# Win32 backend, cross-built, then run under Wine.
stage "lumaris.scr and its installer cross-built for 32-bit Windows and tested under Wine"
must "configuring build-win32/" cmake --preset win32 -DLUMARIS_WERROR=ON >/dev/null
must "building build-win32/ and the Windows package" cmake --build --preset win32 -j "$jobs" --target all windows-package
wine_check() {  # NAME SCRIPT ARGS...
  local name=$1
  shift
  echo "--- $name"
  bash "$@" 2>&1 | tee "$logs/$name.log"
  local rc=${PIPESTATUS[0]}
  # Exit 77 after "SKIP: why": the machine cannot run it.
  if [ "$rc" -eq 77 ]; then
    skipped+=("$name (wine): $(sed -n 's/^SKIP: //p' "$logs/$name.log" | head -n1)")
  elif [ "$rc" -ne 0 ]; then
    failed+=("$name: $(grep -c '^FAIL' "$logs/$name.log") check(s), see above")
  fi
}
scr=build-win32/lumaris.scr probe=build-win32/probe.exe snapshot=build/lumaris-snapshot
wine_check wine-module tests/e2e/win32/module_e2e.sh $scr
wine_check wine tests/e2e/wine_e2e.sh $scr $probe $snapshot
wine_check wine-144dpi tests/e2e/win32/hidpi_e2e.sh $scr $probe $snapshot
wine_check wine-captions tests/e2e/win32/captions_e2e.sh $scr $probe
wine_check wine-monitors tests/e2e/win32/monitors_e2e.sh $scr $probe $snapshot
wine_check wine-airplane tests/e2e/airplane_e2e.sh wine $scr $probe
wine_check wine-conformance tests/conformance/win32_conformance.sh build-win32/conformance_win32.exe
wine_check wine-installer tests/e2e/win32/installer_e2e.sh build-win32/lumaris-*-setup.exe \
  build-win32/lumaris-*-windows.zip $scr $probe

stage "the settings file parser and the catalog reader under libFuzzer, a minute each"
bash scripts/fuzz.sh 60 || failed+=("fuzz: a finding, see above")

verdict
