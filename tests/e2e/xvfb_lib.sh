# Helpers for end-to-end tests: an Xvfb of our own on a free display, a fresh
# settings directory per case, and checks on windows by class.
set -euo pipefail

E2E_TMP=$(mktemp -d /tmp/lumaris-e2e-XXXXXX)
XVFB_PID=""
FAILURES=0

e2e_cleanup() {
  # Wait for Xvfb to be gone: one still shutting down would remove the socket
  # of the next server that took its display number.
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a free display and exports DISPLAY.
# Numbers start at a random place so that a test never takes the number a
# server of the test before it has just given up.
start_xvfb() {
  local size=$1 n
  n=$((100 + RANDOM % 800))
  for _ in $(seq 50); do
    n=$((n + 1))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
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
