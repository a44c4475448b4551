# What every backend's driver shares: the probe run with its lines read as
# they come, each "AWAIT WHAT" answered by the driver's own `answer WHAT`
# (a key, a click, a move, a resize, a close made outside the probe), and
# the run held to the suite's list of cases: one verdict a case, none a
# FAIL, a clean exit. Skipped cases are named "SKIP: ..." at the end.
CONFORMANCE_TMP=$(mktemp -d /tmp/lumaris-conformance-XXXXXX)

# conformance_run LIST-COMMAND -- PROBE-COMMAND...: 0 when the run passes.
conformance_run() {
  local list=() line rc=0 bad=0 name verdicts
  while [ "$1" != -- ]; do list+=("$1"); shift; done
  shift
  rm -f "$CONFORMANCE_TMP/out"
  mkfifo "$CONFORMANCE_TMP/out"
  "$@" >"$CONFORMANCE_TMP/out" &
  local pid=$!
  : >"$CONFORMANCE_TMP/verdicts"
  while IFS= read -r line; do
    echo "$line"
    case $line in
      "AWAIT "*) answer "${line#AWAIT }" ;;
      "WINDOW "*) PROBE_WINDOW=${line#WINDOW } ;;
      "PASS "* | "FAIL "* | "SKIP "*) echo "$line" >>"$CONFORMANCE_TMP/verdicts" ;;
    esac
  done <"$CONFORMANCE_TMP/out"
  wait "$pid" || rc=$?
  verdicts=$CONFORMANCE_TMP/verdicts
  while read -r name; do
    case $(grep -c -E "^(PASS|FAIL|SKIP) $name(:|$)" "$verdicts") in
      1) ;;
      0) echo "FAIL - $name: no verdict (the probe ended first)"; bad=1 ;;
      *) echo "FAIL - $name: more than one verdict"; bad=1 ;;
    esac
  done < <("${list[@]}")
  grep -q '^FAIL ' "$verdicts" && bad=1
  sed -n 's/^SKIP \([^:]*\): /SKIP: \1: /p' "$verdicts"
  if [ "$rc" -ne 0 ]; then
    echo "FAIL - the probe exited with $rc"
    bad=1
  fi
  [ "$bad" -eq 0 ] && echo "every case of the suite passed or said why it cannot run here"
  return "$bad"
}
