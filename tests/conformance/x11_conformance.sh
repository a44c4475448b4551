#!/usr/bin/env bash
# The suite on the Xlib backend under an Xvfb of its own: the window's
# resize made with xdotool, its close box with x_close.
# Usage: x11_conformance.sh PROBE X_CLOSE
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
answer() {
  case $1 in
    resize) xdotool windowsize "$PROBE_WINDOW" 640 480 ;;
    close) "$X_CLOSE" "$PROBE_WINDOW" ;;
    *) echo "FAIL - no way to answer \"$1\"" ;;
  esac
}
conformance_run "$PROBE" --list -- "$PROBE"
