# Helpers for end-to-end tests: an Xvfb of our own on a free display, a fresh
# settings directory per case, and checks on windows by class.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../check_lib.sh"

E2E_TMP=$(mktemp -d /tmp/lumaris-e2e-XXXXXX)

# The value lines a first run writes ("speed"=dword:000001f4), every default in
# table order: scripts/settings-documents.sh makes the file from the table.
first_run_values() { cat "$(dirname "${BASH_SOURCE[0]}")/first_run_values.txt"; }
# The same as `reg query` shows them: NAME 0xHEX.
first_run_dwords() {
  first_run_values | awk -F'"' '{ hex = substr($3, 8); sub(/^0+/, "", hex); print $2, "0x" (hex == "" ? "0" : hex) }'
}
XVFB_PID=""

e2e_cleanup() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  # Wait for Xvfb to be gone: one still shutting down would remove the socket
  # of the next server that took its display number.
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# start_xvfb WIDTHxHEIGHT [XVFB-OPTIONS...]: starts Xvfb on a display number
# it picks itself (-displayfd: no race for a free number) and exports DISPLAY.
# XVFB_DEPTH sets the screen's depth (24 by default).
# -noreset keeps the server up between clients: a reset while the next
# program connects would refuse it.
start_xvfb() {
  local size=$1 n=""
  shift
  : >"$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 "${size}x${XVFB_DEPTH:-24}" -nolisten tcp -noreset "$@" 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    n=$(head -n1 "$E2E_TMP/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    cat "$E2E_TMP/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$n"
}

# stop_xvfb: ends the server started last (before starting another).
stop_xvfb() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# start_window_manager NAME: starts it on the display and waits until it
# manages the screen (_NET_SUPPORTING_WM_CHECK on the root window).
WM_PID=""
start_window_manager() {
  "$1" >"$E2E_TMP/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      sleep 0.5  # the check window comes before the manager takes new windows
      return 0
    fi
    sleep 0.05
  done
  echo "$1 did not start" >&2
  cat "$E2E_TMP/wm.log" >&2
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

# wait_for_window CLASS|--name TITLE [SECONDS]: waits (10 s by default) for a
# mapped window of that WM_CLASS or exact title, prints the first id.
wait_for_window() {
  local how=(--class "^$1\$") limit=${2:-10}
  if [ "$1" = --name ]; then how=(--name "^$2\$"); limit=${3:-10}; fi
  for _ in $(seq $((limit * 20))); do
    local ids
    ids=$(xdotool search --onlyvisible "${how[@]}" 2>/dev/null || true)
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

# fonts_without_japanese: a fontconfig configuration holding every installed
# font but those with Japanese glyphs (as on a lean install), in FONTCONFIG_FILE.
fonts_without_japanese() {
  local dir=$E2E_TMP/fonts-without-japanese file
  mkdir -p "$dir/fonts" "$dir/cache"
  comm -23 <(fc-list --format '%{file}\n' | sort -u) <(fc-list :lang=ja --format '%{file}\n' | sort -u) |
    while read -r file; do ln -sf "$file" "$dir/fonts/"; done
  cat >"$dir/fonts.conf" <<EOT
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dir/fonts</dir>
  <cachedir>$dir/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOT
  export FONTCONFIG_FILE=$dir/fonts.conf
}

# pixels_differing A B: how many pixels of two pictures of one size differ.
pixels_differing() {
  local said
  said=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  echo "${said%% *}"
}

# pixels FILE GEOMETRY: the colours of a crop, one per line.
pixels() { convert "$1" -crop "$2" +repage txt:- | tail -n +2 | awk '{print $3}'; }

# screen_hash: a digest of the whole screen's pixels.
screen_hash() { xwd -silent -root 2>/dev/null | md5sum; }

# after_input COMMAND...: sends input (an xdotool command) and waits until the
# screen shows its effect (up to 5 s), so the next input meets the new state.
after_input() {
  local before
  before=$(screen_hash)
  "$@"
  poll 5 bash -c "[ \"\$(xwd -silent -root 2>/dev/null | md5sum)\" != '$before' ]"
}

# one_left PID...: waits (up to 30 s) until at most one of the processes runs,
# then sets OTHERS_OK to how many of the ended ones exited with 0.
one_left() {
  local pid running
  for _ in $(seq 600); do
    running=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && running=$((running + 1)); done
    [ "$running" -le 1 ] && break
    sleep 0.05
  done
  OTHERS_OK=0 OTHERS_SAID=""
  local rc
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null && { OTHERS_SAID+=" $pid running"; continue; }
    rc=0
    wait "$pid" 2>/dev/null || rc=$?
    if [ "$rc" -eq 0 ]; then OTHERS_OK=$((OTHERS_OK + 1)); else OTHERS_SAID+=" $pid exit $rc"; fi
  done
}
