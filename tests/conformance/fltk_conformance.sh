#!/usr/bin/env bash
# The suite on the FLTK backend under an Xvfb of its own: keys, clicks and
# pointer moves by xdotool (XTEST), the saver's window closed by its close
# box (x_close).
# Usage: fltk_conformance.sh PROBE X_CLOSE
set -uo pipefail
PROBE=$1 X_CLOSE=$2
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../e2e/xvfb_lib.sh"
source "$(dirname "$0")/conformance_lib.sh"
trap 'rm -rf "$CONFORMANCE_TMP"; e2e_cleanup' EXIT
set +e
start_xvfb 1024x768
export HOME=$CONFORMANCE_TMP
# Each move goes somewhere else, so that it is one.
moves=0
answer() {
  case $1 in
    key) xdotool key a ;;
    click) xdotool click 1 ;;
    move) moves=$((moves + 1)); xdotool mousemove $((100 + moves * 7)) $((80 + moves * 5)) ;;
    close) "$X_CLOSE" "$(xdotool search --onlyvisible --class TForm | tail -n1)" ;;
    *) echo "FAIL - no way to answer \"$1\"" ;;
  esac
}
conformance_run "$PROBE" --list -- "$PROBE"
