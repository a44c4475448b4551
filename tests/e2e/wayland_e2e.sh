#!/usr/bin/env bash
# lumaris-wayland under a headless sway, run as an unprivileged user (sway
# refuses root): every output shows the scene exactly as the snapshot tool
# renders it at that output's pixel size, an output added later gets its own
# scene, a scaled output is drawn at its pixel size, a key ends it with 0, a
# pointer resting over an output (held all the while; on sway 1.10 moved 1
# pixel) shows no arrow over the scene, a pointer jump of 51 pixels ends it
# and one of 50 does not, with every stop
# rule off input leaves it running and SIGTERM ends it with 0, nothing wakes
# without frame callbacks, fullscreen windows (as where there is no layer
# shell) show it too, swayidle starts it (and a lock timeout after it fires on
# time), and the compositor's end ends it
# with a message.
# Usage: wayland_e2e.sh PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot PATH/TO/virtual_pointer
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
FRONT=$1
SNAPSHOT=$2
POINTER=$3
skip_unless_root "the compositor is started as another user"
require_tools sway swaymsg swayidle grim wtype convert compare
source "$(dirname "$0")/wayland_lib.sh"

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
# Every copy busy (stopped) while the key comes: it waits for them.
copy_pids=$(ours | grep -v "^$PID\$" || true)
kill -STOP $copy_pids
key
sleep 0.5
kill -CONT $copy_pids
check "a key while the copies are busy ends every copy with 0" ended_with 5 0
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

# A pointer resting over the output as the saver starts: its arrow, drawn
# on the desktop there, is not drawn over the scene (the sky under it is
# the snapshot's). The pointer stays until the check is over: without it
# the compositor shows no arrow anywhere.
user_command "$POINTER" move sleep:120000
"${CMD[@]}" &
HOLD=$!
sleep 1
as_user swaymsg seat - cursor set 400 100 >/dev/null
as_user grim -c -g "390,90 30x30" "$TMP/shots/arrow.png" 2>/dev/null || true
arrow=$(identify -format %k "$TMP/shots/arrow.png" 2>/dev/null || echo 0)
check "the pointer's arrow shows on the plain desktop ($arrow colours around it)" test "$arrow" -gt 1
start
poll 10 same_sky HEADLESS-1 800x600 || true
# From 1.10 on sway at times sends no wl_pointer.enter at all to a layer
# surface mapped under a pointer at rest (until the pointer moves): no client
# can hide an arrow before it is entered. There the pointer first moves 1
# pixel (far below the 50-pixel stop rule), which brings the enter.
nudged=""
if printf '1.10\n%s\n' "$(sway --version | awk '{print $3}')" | sort -VC; then
  as_user swaymsg seat - cursor move 1 0 >/dev/null
  nudged=" (after a 1-pixel move: sway 1.10 may send a surface mapped under a resting pointer no enter)"
fi
WITH_CURSOR=1
check "... and not over the scene$nudged" poll 3 same_sky HEADLESS-1 800x600
WITH_CURSOR=
check "... the pointer there all the while" kill -0 "$HOLD"
key
ended_with 5 0 || true
kill "$HOLD" 2>/dev/null || true
wait "$HOLD" 2>/dev/null || true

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
# The pointer brought over the scene first: sway 1.10 gives a new pointer
# device's first event to no client while its focus is on no surface.
as_user "$POINTER" move 0,0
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

# The README's line: without -w, so that the lock timeout after it fires on
# time while the saver runs (a stand-in locker writes a file).
user_command swayidle timeout 2 "$FRONT" timeout 4 "touch $TMP/run/locked"
"${CMD[@]}" >/dev/null 2>&1 &
IDLE_PID=$!
check "swayidle starts it after its timeout" poll 10 copies_are -ge 3
check "... and it draws" poll 10 same_sky HEADLESS-2 1024x768
check "... and the lock timeout after it fires while it runs" poll 6 test -e "$TMP/run/locked"
check "... the saver still running" copies_are -ge 3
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
