#!/usr/bin/env bash
# The suite on the Win32 backend under Wine, in a fresh prefix on an Xvfb of
# its own; the probe makes its input and its close itself.
# Usage: win32_conformance.sh conformance_win32.exe
set -uo pipefail
EXE=$1
for tool in wine Xvfb; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../e2e/xvfb_lib.sh"
PROBE=$EXE source "$(dirname "$0")/../e2e/win32/wine_lib.sh"
source "$(dirname "$0")/conformance_lib.sh"
trap 'rm -rf "$CONFORMANCE_TMP"; wineserver -k 2>/dev/null; e2e_cleanup' EXIT
set +e
start_xvfb 1024x768
new_prefix
in_wine() {
  wine "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
answer() { echo "FAIL - nothing outside answers \"$1\""; }
conformance_run in_wine "$EXE" --list -- in_wine "$EXE"
