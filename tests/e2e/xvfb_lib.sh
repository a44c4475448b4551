# Helpers for end-to-end tests: an Xvfb of our own on a free display, a fresh
# settings directory per case, and checks on windows by class.
set -euo pipefail

E2E_TMP=$(mktemp -d /tmp/lumaris-e2e-XXXXXX)
XVFB_PID=""
FAILURES=0

e2e_cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# start_xvfb WIDTHxHEIGHT: starts Xvfb on the first free display and exports DISPLAY.
start_xvfb() {
  local size=$1
  exec 3> "$E2E_TMP/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$E2E_TMP/displayfd" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '\n' < "$E2E_TMP/displayfd")"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb did not start" >&2
  cat "$E2E_TMP/xvfb.log" >&2
  exit 1
}

# fresh_settings NAME: a new empty XDG_CONFIG_HOME for one case.
fresh_settings() {
  export XDG_CONFIG_HOME="$E2E_TMP/$1"
  mkdir -p "$XDG_CONFIG_HOME"
}

settings_file() { echo "$XDG_CONFIG_HOME/lumaris/registry.reg"; }

# windows_of_class CLASS: ids of mapped top-level windows with that WM_CLASS.
windows_of_class() { xdotool search --onlyvisible --class "^$1\$" 2>/dev/null || true; }

# wait_for_window CLASS: waits up to 10 s, prints the first id.
wait_for_window() {
  for _ in $(seq 200); do
    local ids
    ids=$(windows_of_class "$1")
    if [ -n "$ids" ]; then
      echo "$ids" | head -n1
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# wait_exit PID SECONDS: waits for the child; sets EXITED to its exit code,
# or to "running" if it is still alive after the time.
wait_exit() {
  local pid=$1 limit=$2
  EXITED=running
  for _ in $(seq 0 $((limit * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXITED=0
      wait "$pid" || EXITED=$?
      return 0
    fi
    sleep 0.05
  done
}

# exited_with PID SECONDS EXPECTED: wait_exit, then compare.
exited_with() {
  wait_exit "$1" "$2"
  [ "$EXITED" = "$3" ]
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what${EXITED:+ (last exit: $EXITED)}"
    FAILURES=$((FAILURES + 1))
  fi
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
