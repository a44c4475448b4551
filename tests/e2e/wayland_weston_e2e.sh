#!/usr/bin/env bash
# lumaris-wayland under a headless weston (no layer shell: a fullscreen
# window), as an unprivileged user: the window lies in weston's fullscreen
# layer, above the panel's, over the whole output, and is still there after
# its frames; where weston's screenshooter reads it back, the output shows
# the snapshot's sky; --idle says that weston gives no idle time and exits
# 1; SIGTERM ends the saver with 0.
# Usage: wayland_weston_e2e.sh PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
FRONT=$1
SNAPSHOT=$2
skip_unless_root "the compositor is started as another user"
require_tools weston weston-debug weston-screenshooter convert compare
source "$(dirname "$0")/wayland_user_lib.sh"
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$(mktemp -d /tmp/lumaris-weston-e2e-XXXXXX)
WESTON_PID="" PID=""
cleanup() {
  [ -z "$PID" ] || kill "$PID" 2>/dev/null || true
  [ -z "$WESTON_PID" ] || { kill "$WESTON_PID" 2>/dev/null && wait "$WESTON_PID" 2>/dev/null; } || true
  rm -rf "$TMP"
}
trap cleanup EXIT
cp "$FRONT" "$TMP/"
FRONT=$TMP/lumaris-wayland
HOME_DIR=$TMP/home RUN=$TMP/run
mkdir -p "$RUN" "$TMP/shots"
noon_settings "$HOME_DIR"
chown -R "$USER_NAME:$GROUP_NAME" "$HOME_DIR" "$RUN" "$TMP/shots"
chmod 700 "$RUN"
chmod 755 "$TMP"

# Software rendering, no idle blanking of its own, the debug interfaces
# (scene graph, screenshots). Weston 10 names the backend by its module.
SESSION_ENV=()
if weston --help 2>&1 | grep -q -- --renderer; then
  backend=(--backend=headless --renderer=pixman)
else
  backend=(--backend=headless-backend.so --use-pixman)
fi
user_command weston "${backend[@]}" --width=800 --height=600 --idle-time=0 --debug --socket=wayland-weston
"${CMD[@]}" >"$TMP/weston.log" 2>&1 &
WESTON_PID=$!
if ! poll 10 test -S "$RUN/wayland-weston"; then
  cat "$TMP/weston.log"
  echo "FAIL - headless weston did not start"
  exit 1
fi
WAYLAND_DISPLAY=wayland-weston
# The panel is a client of weston's shell: up once it is in the scene graph.
scene() { as_user timeout 2 weston-debug scene-graph 2>/dev/null || true; }
panel_up() { scene | grep -q "panel for output"; }
poll 10 panel_up || true

# layer_of PATTERN: the position of the layer whose view the pattern names,
# in decimal (higher is nearer the top).
layer_of() {
  scene | awk -v p="$1" 'match($0, /^Layer [0-9]+ \(pos 0x[0-9a-f]+/) {pos = substr($0, RSTART, RLENGTH); sub(/.*0x/, "", pos)}
                         index($0, p) {print pos; exit}' | { read -r hex && echo $((16#$hex)); } || true
}
# The panel lies in weston's UI layer (0x80000000) where its label is not known.
covers_output() {
  local ours panel
  ours=$(layer_of "top-level window 'Lumaris'")
  panel=$(layer_of "panel for output")
  SEEN="the window's layer at ${ours:-none}, the panel's at ${panel:-0x80000000, its label not found}"
  [ -n "$ours" ] && [ "$ours" -gt "${panel:-$((0x80000000))}" ] &&
    scene | grep -A1 "top-level window 'Lumaris'" | grep -q "position: (0, 0) -> (800, 600)"
}

user_command "$FRONT"
"${CMD[@]}" >"$TMP/front.log" 2>&1 &
PID=$!
STARTED=$SECONDS
check "the saver's fullscreen window lies above weston's panel, over the whole output" poll 10 covers_output

# The sky of the scene, as the snapshot tool renders it, pixel for pixel.
XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size 800x600 --frames 2 --out "$TMP/snap.png" 2>/dev/null
same_sky() {
  local shot
  rm -f "$TMP"/shots/*.png
  (cd "$TMP/shots" && as_user timeout 5 weston-screenshooter >/dev/null 2>&1) || return 1
  shot=$(ls "$TMP"/shots/*.png 2>/dev/null | head -1)
  [ -n "$shot" ] || return 1
  convert "$shot" -alpha off -crop 800x240+0+0 +repage "$TMP/seen.png"
  convert "$TMP/snap.png" -alpha off -crop 800x240+0+0 +repage "$TMP/expected.png"
  local diff
  diff=$(compare -metric AE "$TMP/seen.png" "$TMP/expected.png" null: 2>&1)
  SEEN="$diff of the 192000 sky pixels differ"
  [ "$diff" = 0 ]
}
version=$(weston --version 2>/dev/null | awk '{print $2}')
if [ "${version%%.*}" -le 10 ]; then
  # Its screenshots show the saver's window all black (other windows show).
  echo "SKIP: weston $version's screenshots show the saver's window black: its pixels are not compared"
else
  check "... and shows the snapshot's sky (weston $version)" poll 10 same_sky
fi
# weston may place a mapped window again at a later commit: the place is
# read again once frames have been drawn, 3 s after the start at least.
sleep $((STARTED + 3 > SECONDS ? STARTED + 3 - SECONDS : 0))
check "... and is still there after its frames, 3 s after the start" covers_output
kill -TERM "$PID"
check "SIGTERM ends it with 0" ended_with 3 0
PID=""

user_command "$FRONT" --idle 2
idle_rc=0
timeout 5 "${CMD[@]}" 2>"$TMP/idle.log" || idle_rc=$?
check "--idle exits 1 at once under weston" test "$idle_rc" = 1
check "... saying that weston gives no idle time" grep -q "weston gives its clients no idle time" "$TMP/idle.log"

if [ "$FAILURES" -ne 0 ]; then
  echo "--- the front end said:"; cat "$TMP/front.log" "$TMP/idle.log"
  echo "--- weston's scene graph:"; scene
  echo "--- weston said (last lines):"; tail -20 "$TMP/weston.log"
fi
finish
