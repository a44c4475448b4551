# The checks of the test scripts: each prints ok or FAIL and counts failures;
# finish ends the script with 1 if any failed. poll waits for a state.
FAILURES=0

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

fail() {  # fail DESCRIPTION: a failure found without a command
  echo "FAIL - $1"
  FAILURES=$((FAILURES + 1))
}

# poll SECONDS COMMAND...: runs the command every 50 ms until it succeeds;
# fails if it never does within the time.
poll() {
  local limit=$1
  shift
  for _ in $(seq $((limit * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
