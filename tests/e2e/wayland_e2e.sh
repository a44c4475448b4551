#!/usr/bin/env bash
# lumaris-wayland under a headless sway, run as an unprivileged user (sway
# refuses root): every output shows the scene exactly as the snapshot tool
# renders it at that output's pixel size, an output added later gets its own
# scene, a scaled output is drawn at its pixel size, a key ends it with 0, a
# pointer jump of 51 pixels ends it and one of 50 does not, with every stop
# rule off input leaves it running and SIGTERM ends it with 0, nothing wakes
# without frame callbacks, fullscreen windows (as where there is no layer
# shell) show it too, swayidle starts it, and the compositor's end ends it
# with a message.
# Usage: wayland_e2e.sh PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot PATH/TO/virtual_pointer
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
FRONT=$1
SNAPSHOT=$2
POINTER=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root (the compositor is started as another user)"
  exit 77
fi
for tool in sway swaymsg swayidle grim wtype convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL - $tool is not installed (scripts/deps.sh test installs it)"; exit 1; }
done
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$(mktemp -d /tmp/lumaris-wayland-e2e-XXXXXX)
SWAY_PID=""
# Only this test's processes: another run may be going on for the same user.
ours() { pgrep -u "$USER_NAME" -f "^$TMP/lumaris-wayland" || true; }
cleanup() {
  local pids
  pids=$(ours)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  [ -n "${IDLE_PID:-}" ] && kill "$IDLE_PID" 2>/dev/null
  [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

# What the user runs, from a place the user can read; a home with stored
# settings (a fixed 12:05, no airplane, no seagulls) and a runtime directory.
cp "$FRONT" "$POINTER" "$TMP/"
FRONT=$TMP/lumaris-wayland
POINTER=$TMP/virtual_pointer
HOME_DIR=$TMP/home
mkdir -p "$HOME_DIR/.config/lumaris" "$TMP/run" "$TMP/shots"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:0000000c\r\n"minute"=dword:00000001\r\n' \
  >"$HOME_DIR/.config/lumaris/registry.reg"
printf 'xwayland disable\noutput HEADLESS-1 mode 800x600 pos 0 0\n' >"$TMP/sway.conf"
chown -R "$USER_NAME:$GROUP_NAME" "$HOME_DIR" "$TMP/run" "$TMP/shots"
chmod 700 "$TMP/run"
chmod 755 "$TMP"
stored_before=$(md5sum <"$HOME_DIR/.config/lumaris/registry.reg")

# user_command COMMAND...: sets CMD to the command run as the user in a clean
# environment with the compositor's variables (only once it is there: sway
# takes a set SWAYSOCK for its own).
user_command() {
  CMD=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$TMP/run"
       ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS}
       WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  [ -n "${WAYLAND_DISPLAY:-}" ] && CMD+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [ -n "${SWAYSOCK:-}" ] && CMD+=(SWAYSOCK="$SWAYSOCK")
  CMD+=(setpriv --reuid="$USER_NAME" --regid="$GROUP_NAME" --clear-groups "$@")
}
as_user() { user_command "$@"; "${CMD[@]}"; }
sway_ready() {
  local display socket
  display=$(cd "$TMP/run" && ls wayland-? 2>/dev/null | head -1)
  socket=$(ls "$TMP"/run/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -n "$display" ] && [ -n "$socket" ] &&
    WAYLAND_DISPLAY=$display SWAYSOCK=$socket as_user swaymsg -t get_version >/dev/null 2>&1 &&
    WAYLAND_DISPLAY=$display && SWAYSOCK=$socket
}
user_command sway -c "$TMP/sway.conf"
"${CMD[@]}" >"$TMP/sway.log" 2>&1 &
SWAY_PID=$!
if ! poll 10 sway_ready; then
  cat "$TMP/sway.log"
  echo "FAIL - headless sway did not start"
  exit 1
fi
export WAYLAND_DISPLAY SWAYSOCK
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-2 mode 1024x768 pos 800 0 >/dev/null

# same_sky OUTPUT WxH: the output shows the snapshot's sky and sun (all of
# the scene that is not random: the glints are) pixel for pixel.
same_sky() {
  local output=$1 size=$2 w h
  w=${size%x*}; h=${size#*x}
  local crop="${w}x$((h * 2 / 5))+0+0"
  [ -f "$TMP/snap-$size.png" ] ||
    XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size "$size" --frames 2 --out "$TMP/snap-$size.png" 2>/dev/null
  as_user grim -o "$output" "$TMP/shots/$output.png" 2>/dev/null || return 1
  [ "$(identify -format %wx%h "$TMP/shots/$output.png")" = "$size" ] || return 1
  convert "$TMP/shots/$output.png" -crop "$crop" +repage "$TMP/seen.png"
  convert "$TMP/snap-$size.png" -crop "$crop" +repage "$TMP/expected.png"
  [ "$(compare -metric AE "$TMP/seen.png" "$TMP/expected.png" null: 2>&1)" = 0 ]
}
copies() { ours | grep -c . || true; }
# A headless sway has no keyboard until a client makes a virtual one, and a
# copy can take keys only once it has heard of it: wtype waits a little
# before it types.
key() { as_user wtype -s 400 x; }
copies_are() { [ "$(copies)" "$1" "$2" ]; }  # copies_are OP N: how many processes run
# start ARGS...: lumaris-wayland in the background; PID is its process.
start() {
  user_command "$FRONT" "$@"
  "${CMD[@]}" >"$TMP/front.log" 2>&1 &
  PID=$!
}
running() { kill -0 "$PID" 2>/dev/null; }
ended_with() {  # ended_with SECONDS CODE
  local code=0
  poll "$1" bash -c "! kill -0 $PID 2>/dev/null" || return 1
  wait "$PID" || code=$?
  EXITED=$code
  [ "$code" = "$2" ]
}

start
check "both outputs show the scene the snapshot renders at 800x600" poll 10 same_sky HEADLESS-1 800x600
check "... and at 1024x768" poll 10 same_sky HEADLESS-2 1024x768
check "one copy watches the outputs and one draws each of the two" poll 5 copies_are -eq 3
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-3 mode 640x480 pos 1824 0 >/dev/null
check "an output added later gets its own scene" poll 10 same_sky HEADLESS-3 640x480
as_user swaymsg output HEADLESS-2 scale 2 >/dev/null
check "a scale-2 output is drawn at its pixel size" poll 10 same_sky HEADLESS-2 1024x768
as_user swaymsg output HEADLESS-2 scale 1 >/dev/null
key
check "a key ends every copy with 0" ended_with 5 0
check "... none is left" poll 5 copies_are -eq 0

# wakeups: each process's voluntary context switches, one "pid count" a line.
# wakeups [PID...]: of the given processes, else of all of ours.
wakeups() {
  local pid
  for pid in ${*:-$(ours)}; do
    echo "$pid $(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status" 2>/dev/null)"
  done
}
# idle_processes: how many made no wakeup in 1.5 s (the watcher is one).
idle_processes() {  # idle_processes [PID...]
  local before after
  before=$(wakeups "$@"); sleep 1.5; after=$(wakeups "$@")
  join <(sort <<<"$before") <(sort <<<"$after") | awk '$2 == $3' | wc -l
}
# While the compositor sends no frame callbacks (stopped here: a headless
# sway keeps sending them even to an output turned off) no copy wakes up,
# not even for its frame timer.
start --speed 100
poll 10 same_sky HEADLESS-2 1024x768 || true
sleep 0.3
kill -STOP "$SWAY_PID"
sleep 0.3
idle=$(idle_processes)
kill -CONT "$SWAY_PID"
check "without frame callbacks nothing is drawn: no process wakes ($idle of 4 idle)" test "$idle" = 4
busy=$(idle_processes)
check "... with them again, each copy draws its frames (4 idle before, $busy now)" test "$busy" = 1
key
ended_with 5 0 || true

# Noon with seagulls, 3 s at 10 frames a second, each frame damaging only
# the tiles it changed in buffers that alternate: no more seagulls and
# glints on the output than one frame has.
start --seagull --speed 100
poll 10 same_sky HEADLESS-2 1024x768 || true
sleep 3
as_user grim -o HEADLESS-2 "$TMP/shots/gulls.png" 2>/dev/null || true
XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size 1024x768 --set seagull=1 --frames 30 --out "$TMP/snap-gulls.png" 2>/dev/null
check_one_frame_of_moving_parts "the output" "$TMP/shots/gulls.png" "$TMP/snap-gulls.png"
key
ended_with 5 0 || true

start
poll 10 same_sky HEADLESS-1 800x600 || true
# The first move only records where the pointer is; then 50, then 51 pixels,
# from the middle of the first output (crossing into another output's copy,
# the next move would be its first).
as_user swaymsg seat - cursor set 300 300 >/dev/null
user_command "$POINTER" move 2,0 50,0 sleep:1500 51,0
"${CMD[@]}" &
MOVES=$!
sleep 1
check "a pointer jump of 50 pixels leaves it running" running
wait "$MOVES" || true
check "a jump of 51 pixels ends it with 0" ended_with 5 0

start --no-stop-on-key --no-stop-on-move --no-stop-on-click
poll 10 same_sky HEADLESS-1 800x600 || true
key
as_user "$POINTER" click
as_user "$POINTER" scroll
as_user "$POINTER" move 2,0 200,0 -200,0 0,150
sleep 0.5
check "with every stop rule off key, click, scroll and move leave it running" running
kill -TERM "$PID"
check "SIGTERM ends it with 0 within a second" ended_with 1 0
start
poll 10 same_sky HEADLESS-1 800x600 || true
kill -INT "$PID"
check "so does SIGINT" ended_with 1 0
check "nothing wrote the stored settings" test "$(md5sum <"$HOME_DIR/.config/lumaris/registry.reg")" = "$stored_before"

# Where there is no layer shell (GNOME): a fullscreen window on each output.
start --fullscreen-window
check "as fullscreen windows: the scene on both outputs" poll 10 same_sky HEADLESS-1 800x600
check "... and at 1024x768" poll 10 same_sky HEADLESS-2 1024x768
key
check "... a key ends them with 0" ended_with 5 0

user_command swayidle -w timeout 2 "$FRONT"
"${CMD[@]}" >/dev/null 2>&1 &
IDLE_PID=$!
check "swayidle starts it after its timeout" poll 10 copies_are -ge 3
check "... and it draws" poll 10 same_sky HEADLESS-2 1024x768
kill "$IDLE_PID" 2>/dev/null || true
IDLE_PID=""
pids=$(ours)
[ -n "$pids" ] && kill $pids 2>/dev/null
poll 5 copies_are -eq 0 || true

start
poll 10 same_sky HEADLESS-1 800x600 || true
kill "$SWAY_PID"
wait "$SWAY_PID" 2>/dev/null || true
SWAY_PID=""
check "the compositor's end ends it promptly with 1" ended_with 3 1
check "... saying why" grep -q "the Wayland compositor went away" "$TMP/front.log"
if [ "$FAILURES" -ne 0 ]; then
  echo "--- the front end said:"; cat "$TMP/front.log"
  echo "--- sway said (last lines):"; tail -20 "$TMP/sway.log"
fi
finish
