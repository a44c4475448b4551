# The checks of the test scripts: each prints ok or FAIL and counts failures;
# finish ends the script with 1 if any failed. poll waits for a state.
FAILURES=0

# A command may leave what it saw in SEEN, printed with a failure.
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  SEEN=
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what${EXITED:+ (last exit: $EXITED)}${SEEN:+ (seen: $SEEN)}"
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

# skip_unless_root WHY: ends the test as skipped (77) unless it runs as root.
skip_unless_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  echo "SKIP: needs root ($1)"
  exit 77
}

# require_tools TOOL...: fails the test at once when one of them is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL - $tool is not installed (scripts/deps.sh test installs it)"; exit 1; }
  done
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

# colour_count FILE COLOUR...: how many pixels of the picture have one of the colours.
colour_count() {
  local file=$1 total=0 n colour
  shift
  for colour in "$@"; do
    # No picture (a screenshot that failed) counts as none.
    n=$(convert "$file" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null) || n=0
    total=$((total + n))
  done
  echo "$total"
}

# check_one_frame_of_moving_parts WHERE SCREEN SNAPSHOT: the screen holds
# about one frame's seagulls and daytime glints, as the snapshot does (a
# frame shows each of them once); a frame that showed less than it changed
# would leave those of earlier frames behind, and they would pile up. Fresh
# glints are longer: the first frames have up to 1.6 times the glint pixels
# of later ones, so the bound is twice a later frame's.
check_one_frame_of_moving_parts() {
  local gulls glints snap_gulls snap_glints
  gulls=$(colour_count "$2" "#BEBEBE")
  glints=$(colour_count "$2" "#F0DCFF" "#C8D8D7")
  snap_gulls=$(colour_count "$3" "#BEBEBE")
  snap_glints=$(colour_count "$3" "#F0DCFF" "#C8D8D7")
  check "$1 holds one frame's moving parts (seagull pixels $gulls, a frame: $snap_gulls; glint pixels $glints, a frame: $snap_glints)" \
    test "$gulls" -gt 0 -a "$glints" -gt 0 -a $((2 * gulls)) -le $((3 * snap_gulls)) -a "$glints" -le $((2 * snap_glints))
}
