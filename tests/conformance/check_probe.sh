#!/usr/bin/env bash
# The suite on a probe that needs nothing outside it (the headless backend).
# Usage: check_probe.sh PROBE
set -uo pipefail
source "$(dirname "$0")/conformance_lib.sh"
trap 'rm -rf "$CONFORMANCE_TMP"' EXIT
answer() { echo "FAIL - nothing outside answers \"$1\""; }
conformance_run "$1" --list -- "$1"
