#!/usr/bin/env bash
# The suite on a backend of the X server (the Xlib one, FLTK's) under an
# Xvfb of its own: keys, clicks and pointer moves by xdotool (XTEST), the
# window resized by xdotool and closed by its close box (x_close); the
# window is the one the probe names, else the form's (class TForm).
# Usage: xvfb_conformance.sh PROBE X_CLOSE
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
PROBE_WINDOW=""
window() { echo "${PROBE_WINDOW:-$(xdotool search --onlyvisible --class TForm | tail -n1)}"; }
# Each move goes somewhere else, so that it is one.
moves=0
answer() {
  case $1 in
    key) xdotool key a ;;
    click) xdotool click 1 ;;
    move) moves=$((moves + 1)); xdotool mousemove $((100 + moves * 7)) $((80 + moves * 5)) ;;
    resize) xdotool windowsize "$(window)" 640 480 ;;
    close) "$X_CLOSE" "$(window)" ;;
    *) echo "FAIL - no way to answer \"$1\"" ;;
  esac
}
conformance_run "$PROBE" --list -- "$PROBE"
