#!/usr/bin/env bash
# lumaris-xscreensaver under Debian's xscreensaver daemon (run as an
# unprivileged user: it refuses to start hacks as root) on an Xvfb of its own:
# the daemon starts the front end, the screen shows the scene as the snapshot
# tool renders it, every monitor gets its own scene at its own size, a flag
# overrides a stored setting without writing the file, deactivating ends the
# front end with 0 within a second, and a resized window restarts the scene.
# Its own window ends by Escape, q or the window manager's close.
# Usage: xscreensaver_e2e.sh PATH/TO/lumaris-xscreensaver PATH/TO/lumaris-snapshot PATH/TO/x_close
FRONT=$1
SNAPSHOT=$2
X_CLOSE=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root (the daemon is started as another user)"
  exit 77
fi
source "$(dirname "$0")/xvfb_lib.sh"
USER_NAME=nobody

# same_pixels WHAT SCREEN SNAPSHOT CROP [SCREEN-OFFSET-X]: a crop of the
# snapshot equals the same crop of the screen, shifted right by the offset.
# A root screenshot is taken again until it matches (up to 5 s): the first
# frame's sky is measured before the picture has its size, later ones after.
same_pixels() {
  local what=$1 screen=$2 snap=$3 crop=$4 dx=${5:-0}
  local size=${crop%%+*} x y
  x=$(cut -d+ -f2 <<<"$crop"); y=$(cut -d+ -f3 <<<"$crop")
  local seen expected
  expected=$(pixels "$snap" "$crop")
  matches() { seen=$(pixels "$screen" "$size+$((x + dx))+$y"); [ -n "$expected" ] && [ "$seen" = "$expected" ]; }
  shot_again_matches() { import -window root "$screen"; matches; }
  matches || { [ "${screen##*/}" != resized.png ] && poll 5 shot_again_matches; }
  check "$what: screen equals snapshot at $crop ($(sort -u <<<"$expected" | wc -l) colours)" \
    test -n "$expected" -a "$seen" = "$expected"
}

# The daemon's user may not reach the build tree (a clone in /root): it runs
# a copy of the front end from the test's own directory.
chmod 755 "$E2E_TMP"
cp "$FRONT" "$E2E_TMP/lumaris-xscreensaver"
FRONT=$E2E_TMP/lumaris-xscreensaver

# A home for the daemon's user, with stored settings (fixed time 7:00) and a
# ~/.xscreensaver that lists the front end behind a wrapper recording its exit.
HOME_DIR=$E2E_TMP/home
mkdir -p "$HOME_DIR/.config/lumaris"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:00000007\r\n"minute"=dword:00000000\r\n"airplane"=dword:00000000\r\n' \
  >"$HOME_DIR/.config/lumaris/registry.reg"
# Each wrapper appends, as its front end ends, a line: when the daemon told
# it to stop ("-" if it did not), when the front end ended, its exit code.
cat >"$E2E_TMP/hack.sh" <<EOT
#!/bin/sh
"$FRONT" "\$@" &
child=\$!
told=-
trap 'told=\$(date +%s.%N); kill -TERM \$child' TERM INT
wait \$child
wait \$child
code=\$?
echo "\$told \$(date +%s.%N) \$code" >>"$E2E_TMP/ends"
EOT
chmod 755 "$E2E_TMP/hack.sh" "$E2E_TMP"
write_programs() {  # write_programs ARGS...: the one program the daemon runs
  cat >"$HOME_DIR/.xscreensaver" <<EOT
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
programs: "Lumaris" $E2E_TMP/hack.sh --root $* \n
EOT
}
write_programs
touch "$E2E_TMP/ends"
chown -R "$USER_NAME" "$HOME_DIR" "$E2E_TMP/ends"
stored_before=$(md5sum <"$HOME_DIR/.config/lumaris/registry.reg")

as_user() { runuser -u "$USER_NAME" -- env HOME="$HOME_DIR" DISPLAY="$DISPLAY" "$@"; }
DAEMON_PID=""
start_daemon() {
  as_user xscreensaver -no-splash >"$E2E_TMP/daemon.log" 2>&1 &
  DAEMON_PID=$!
  for _ in $(seq 100); do as_user xscreensaver-command -version >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
stop_daemon() {
  kill "$DAEMON_PID" 2>/dev/null || true
  wait "$DAEMON_PID" 2>/dev/null || true
  DAEMON_PID=""
}
hacks() { pgrep -f -x "$FRONT --root.*" | wc -l; }

# drawn SCREEN.png X...: a screenshot in which every monitor (its left edge
# at each X) shows a frame: its top-left sky pixel is no longer black.
drawn() {
  local shot=$1 x
  shift
  import -window root "$shot"
  for x in "$@"; do [ "$(pixels "$shot" "1x1+$x+0")" != "#000000" ] || return 1; done
}

# activate N SCREEN.png [MONITOR-X...]: selects the program, waits for N front
# ends and for each monitor's first frame (monitors at 0 unless given), and
# leaves that screenshot.
activate() {
  local n=$1 shot=$2
  shift 2
  as_user xscreensaver-command -select 1 >/dev/null
  poll 10 bash -c "[ \$(pgrep -f -x '$FRONT --root.*' | wc -l) -ge $n ]"
  poll 10 drawn "$shot" "${@:-0}"
}

# deactivate_and_check WHAT: the daemon deactivates; every front end ends
# with 0, each within a second of being told to stop. (The daemon's helper
# may take seconds to pass the request on right after blanking, and on a
# loaded machine may drop it; that wait is the daemon's, not the front end's,
# so it is asked again every 2 s while front ends run.)
deactivate_and_check() {
  local before asked=0
  before=$(wc -l <"$E2E_TMP/ends")
  as_user xscreensaver-command -deactivate >/dev/null
  no_hacks() {
    [ "$(hacks)" -eq 0 ] && return 0
    ((++asked % 40)) || as_user xscreensaver-command -deactivate >/dev/null
    return 1
  }
  check "deactivating ends the $1 front end(s)" poll 10 no_hacks
  poll 2 bash -c "[ \$(wc -l <'$E2E_TMP/ends') -gt $before ]"
  local ended
  ended=$(tail -n +$((before + 1)) "$E2E_TMP/ends")
  check "each ended with exit code 0" test -n "$ended" -a "$(awk '{print $3}' <<<"$ended" | sort -u)" = 0
  local slowest
  slowest=$(awk '$1 != "-" {d = $2 - $1; if (d > m) m = d} END {printf "%.2f", m}' <<<"$ended")
  check "each within a second of being told to stop (slowest ${slowest} s)" \
    awk -v m="$slowest" 'BEGIN { exit !(m < 1.0) }'
}

# One monitor: the daemon starts the front end, which shows the stored 7:00.
start_xvfb 1024x768
xsetroot -solid '#123456'  # the desktop, to see it come back
check "the daemon runs as $USER_NAME" start_daemon
activate 1 "$E2E_TMP/one.png"
check "-select starts one lumaris-xscreensaver" test "$(hacks)" -eq 1
"$SNAPSHOT" --size 1024x768 --time 07:00 --frames 3 --out "$E2E_TMP/snap-1024.png"
same_pixels "one monitor" "$E2E_TMP/one.png" "$E2E_TMP/snap-1024.png" 1x487+0+0
same_pixels "one monitor" "$E2E_TMP/one.png" "$E2E_TMP/snap-1024.png" 3x3+89+380
deactivate_and_check one
desktop_back() { import -window root "$E2E_TMP/after.png"; [ "$(pixels "$E2E_TMP/after.png" 1x1+500+300)" = "#123456" ]; }
check "the desktop shows again" poll 5 desktop_back

# A flag of lumaris.xml overrides the stored time for the run, writing nothing.
write_programs --fixed-time --hour 12 --minute 0
activate 1 "$E2E_TMP/noon.png"
"$SNAPSHOT" --size 1024x768 --time 12:00 --frames 3 --out "$E2E_TMP/snap-noon.png"
same_pixels "--fixed-time --hour 12" "$E2E_TMP/noon.png" "$E2E_TMP/snap-noon.png" 1x487+0+0
deactivate_and_check one
check "the stored settings are unchanged" test "$(md5sum <"$HOME_DIR/.config/lumaris/registry.reg")" = "$stored_before"

# Noon with seagulls, 3 s at 10 frames a second, shown a changed part at a
# time: no more seagulls and glints on the screen than one frame has.
write_programs --fixed-time --hour 12 --minute 0 --seagull --speed 100
activate 1 "$E2E_TMP/gulls.png"
sleep 3
import -window root "$E2E_TMP/gulls.png"
"$SNAPSHOT" --size 1024x768 --time 12:00 --set seagull=1 --frames 30 --out "$E2E_TMP/snap-gulls.png"
check_one_frame_of_moving_parts "the screen" "$E2E_TMP/gulls.png" "$E2E_TMP/snap-gulls.png"
deactivate_and_check one

# The user's own way in, while the daemon runs: --add-to-xscreensaver
# --select puts the front end after a list of the user's own (a turned-off GL
# hack, a named one), activating shows it, and --remove-from-xscreensaver
# gives every line back but the mode and the choice.
cat >"$HOME_DIR/.xscreensaver" <<'EOT'
# the user's own
mode:		random
selected:	1
lock:		False
splash:		False
fade:		False
unfade:		False
programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
  "Swirly"  			swirl --root				    \n
EOT
chown "$USER_NAME" "$HOME_DIR/.xscreensaver"
cp "$HOME_DIR/.xscreensaver" "$E2E_TMP/own-before"
check "--add-to-xscreensaver --select, run by the user" as_user "$FRONT" --add-to-xscreensaver --select
check "... puts it fourth in the list and selects it" bash -c \
  "grep -qx '  \"Lumaris\"  $FRONT --root  \\\\n' '$HOME_DIR/.xscreensaver' && grep -qx 'selected:	3' '$HOME_DIR/.xscreensaver'"
sleep 1.1  # the daemon sees a change by the file's time, in seconds
as_user xscreensaver-command -activate >/dev/null
check "activating runs the front end the file names" poll 10 bash -c "[ \$(pgrep -f -x '$FRONT --root' | wc -l) -ge 1 ]"
poll 10 drawn "$E2E_TMP/added.png" 0 || true
same_pixels "added by the user" "$E2E_TMP/added.png" "$E2E_TMP/snap-1024.png" 1x487+0+0
as_user xscreensaver-command -deactivate >/dev/null
check "deactivating ends it" poll 10 bash -c "[ \$(pgrep -f -x '$FRONT --root' | wc -l) -eq 0 ]"
check "--remove-from-xscreensaver, run by the user" as_user "$FRONT" --remove-from-xscreensaver
check "... gives back every line but mode and selected" \
  diff <(grep -v -E '^(mode|selected):' "$E2E_TMP/own-before") <(grep -v -E '^(mode|selected):' "$HOME_DIR/.xscreensaver")
check "... and the mode is random again" grep -qx 'mode:		random' "$HOME_DIR/.xscreensaver"
write_programs
stop_daemon
stop_xvfb

# Two monitors of different sizes side by side on one screen.
start_xvfb 1824x768
xrandr --setmonitor LEFT 1024/270x768/203+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 800/211x600/159+1024+0 none >/dev/null
start_daemon
activate 2 "$E2E_TMP/two.png" 0 1024
check "two monitors get a front end each" test "$(hacks)" -eq 2
"$SNAPSHOT" --size 800x600 --time 07:00 --frames 3 --out "$E2E_TMP/snap-800.png"
same_pixels "left monitor" "$E2E_TMP/two.png" "$E2E_TMP/snap-1024.png" 1x487+0+0
same_pixels "right monitor" "$E2E_TMP/two.png" "$E2E_TMP/snap-800.png" 1x380+0+0 1024
deactivate_and_check two
stop_daemon

# A window of its own, resized while it runs: the scene starts again at the
# new size; SIGINT ends it with 0.
export XDG_CONFIG_HOME="$HOME_DIR/.config"
"$FRONT" --window 2>"$E2E_TMP/window.err" &
pid=$!
win=$(wait_for_window --name Lumaris) || win=""
check "the front end opens a window of its own" test -n "$win"
window_drawn() { import -window "$win" "$E2E_TMP/resized.png"; [ "$(pixels "$E2E_TMP/resized.png" 1x1+0+0)" != "#000000" ]; }
poll 10 window_drawn || true
"$SNAPSHOT" --size 640x480 --time 07:00 --frames 3 --out "$E2E_TMP/snap-640.png"
xdotool windowsize "$win" 640 480
# The new size is drawn once the sky's left column is the 640x480 scene's.
resized_drawn() {
  import -window "$win" "$E2E_TMP/resized.png"
  [ "$(pixels "$E2E_TMP/resized.png" 1x300+0+0)" = "$(pixels "$E2E_TMP/snap-640.png" 1x300+0+0)" ]
}
poll 10 resized_drawn || true
check "the resized window is 640x480" test "$(identify -format '%wx%h' "$E2E_TMP/resized.png")" = 640x480
same_pixels "after the resize" "$E2E_TMP/resized.png" "$E2E_TMP/snap-640.png" 1x300+0+0
kill -INT "$pid"
check "SIGINT ends it with exit code 0" exited_with "$pid" 2 0
# Escape, q, and the close a window manager sends (WM_DELETE_WINDOW, which
# the window says it takes): each ends it with 0.
for how in Escape q close; do
  "$FRONT" --window 2>>"$E2E_TMP/window.err" &
  pid=$!
  win=$(wait_for_window --name Lumaris) || win=""
  if [ "$how" = close ]; then
    check "its window takes WM_DELETE_WINDOW" bash -c "xprop -id '$win' WM_PROTOCOLS | grep -q WM_DELETE_WINDOW"
    "$X_CLOSE" "$win"
  else
    xdotool windowfocus --sync "$win" key "$how"
  fi
  check "$how ends --window with exit code 0" exited_with "$pid" 3 0
  kill "$pid" 2>/dev/null || true
done
if [ "$FAILURES" -ne 0 ]; then
  echo "the daemon said:"; cat "$E2E_TMP/daemon.log"
  echo "the front end said:"; cat "$E2E_TMP/window.err"
fi
finish
