#!/usr/bin/env bash
# lumaris-wayland on KDE's and GNOME's compositors and on labwc, each run
# headless as an unprivileged user with a session bus of its own:
#   kwin:   kwin_wayland --virtual with two outputs (a copy of the binary
#           without its file capabilities); the idle watch takes
#           ext_idle_notifier_v1, the scene covers both outputs exactly as the
#           snapshot (ScreenShot2), and with every stop rule off a key
#           through KWin's fake input still ends it: the idle protocol's
#           "resumed"; at a fractional scale (1.5) the output shows the
#           snapshot at its pixel size. KWin offers ScreenShot2 only while it
#           composites with OpenGL (KWin 6's --virtual does so only with a DRM
#           render node); without it the pixel checks say "SKIP: why" and
#           the others run, and the scene is compared once more with KWin
#           in a window of an Xvfb (its X11 backend, in software), read
#           back from the X server.
#   mutter: mutter --headless with two virtual monitors; the idle watch takes
#           org.gnome.Mutter.IdleMonitor, a fullscreen window covers each
#           monitor, and the monitor's reset of the idle time ("resumed")
#           ends it (MUTTER_DEBUG_RESET_IDLETIME=1 lets a test reset it); while
#           org.gnome.SessionManager (a stand-in here) inhibits idling, the
#           saver stays away. A bare mutter has no screenshot interface (gnome-shell
#           has it), so the pixels are not compared there.
#   labwc:  labwc with two headless outputs in software (Debian 13 only;
#           skipped elsewhere); the watch takes ext_idle_notifier_v1, the
#           scene covers both outputs exactly as the snapshot (grim), a key
#           (wtype) ends it with every stop rule off; a pointer rests over
#           the first output all the while: its arrow, drawn on the desktop
#           there, is not drawn over the scene.
# Then SIGTERM ends the watch with 0.
# Usage: wayland_desktops_e2e.sh kwin|mutter|labwc PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot
#        PATH/TO/test_client PATH/TO/virtual_pointer
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
source "$(dirname "$0")/wayland_user_lib.sh"
DESKTOP=$1
FRONT=$2
SNAPSHOT=$3
CLIENT=$4
POINTER=${5:-}
skip_unless_root "the compositor is started as another user"
case $DESKTOP in
  kwin) tools="kwin_wayland dbus-daemon convert compare" ;;
  mutter) tools="mutter dbus-daemon dbus-send" ;;
  labwc) tools="labwc grim wtype dbus-daemon convert compare"
    command -v labwc >/dev/null || { echo "SKIP: no labwc here (it is installed on Debian 13 only)"; exit 77; } ;;
  *) echo "usage: $0 kwin|mutter|labwc ..."; exit 2 ;;
esac
# shellcheck disable=SC2086 # a list of names
require_tools $tools
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$(mktemp -d /tmp/lumaris-desktop-e2e-XXXXXX)
PIDS=()
ours() { pgrep -u "$USER_NAME" -f "^$TMP/lumaris-wayland" || true; }
cleanup() {
  local pids
  pids=$(ours)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  [ ${#PIDS[@]} -eq 0 ] || kill "${PIDS[@]}" 2>/dev/null || true
  sleep 0.5
  rm -rf "$TMP"
}
trap cleanup EXIT
cp "$FRONT" "$CLIENT" ${POINTER:+"$POINTER"} "$TMP/"
FRONT=$TMP/lumaris-wayland
CLIENT=$TMP/test_client
POINTER=$TMP/virtual_pointer
HOME_DIR=$TMP/home
RUN=$TMP/run
mkdir -p "$HOME_DIR/.config/lumaris" "$RUN"
noon_settings "$HOME_DIR"
chown -R "$USER_NAME:$GROUP_NAME" "$HOME_DIR" "$RUN"
chmod 700 "$RUN"
chmod 755 "$TMP"
DISPLAY_NAME=wayland-test
OUTPUT_W=1024 OUTPUT_H=768
WAYLAND_DISPLAY=$DISPLAY_NAME
SESSION_ENV=(DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
  KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 MUTTER_DEBUG_RESET_IDLETIME=1 QT_QPA_PLATFORM=wayland)
# background LOG COMMAND...: as the user, logged to $TMP/LOG; LAST is its pid.
background() {
  local log=$1
  shift
  in_background "$TMP/$log" "$@"
}
skip() { echo "SKIP: $1"; exit 77; }

background bus.log dbus-daemon --session --address="unix:path=$RUN/bus" --nofork --nopidfile
poll 5 test -S "$RUN/bus" || skip "no session bus could be started"
if [ "$DESKTOP" = kwin ]; then
  # KWin's file capabilities make it refuse to run unprivileged; a copy has none.
  cp "$(command -v kwin_wayland)" "$TMP/kwin_wayland"
  background compositor.log "$TMP/kwin_wayland" --virtual --no-lockscreen --socket $DISPLAY_NAME --width 1024 \
    --height 768 --output-count 2
elif [ "$DESKTOP" = labwc ]; then
  # Two outputs of wlroots' headless size side by side; labwc names its socket itself.
  SESSION_ENV+=(WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  OUTPUT_W=1280 OUTPUT_H=720
  WAYLAND_DISPLAY=
  background compositor.log labwc
  poll 10 bash -c "ls '$RUN'/wayland-? >/dev/null 2>&1" || true
  DISPLAY_NAME=$(cd "$RUN" && ls wayland-? 2>/dev/null | head -1) || true
  WAYLAND_DISPLAY=$DISPLAY_NAME
else
  background compositor.log mutter --headless --wayland --no-x11 --wayland-display $DISPLAY_NAME \
    --virtual-monitor 1024x768 --virtual-monitor 800x600
fi
COMPOSITOR=$LAST
if [ -z "$DISPLAY_NAME" ] || ! poll 15 test -S "$RUN/$DISPLAY_NAME"; then
  tail -20 "$TMP/compositor.log"
  skip "$DESKTOP did not start here (its log is above)"
fi
sleep 2
# same_sky X WxH: the part of the workspace shot at X shows the snapshot's sky and sun.
same_sky() {
  local x=$1 size=$2 w h
  w=${size%x*}; h=${size#*x}
  SEEN="no screenshot"
  if [ "$DESKTOP" = labwc ]; then
    # With WITH_CURSOR set, the pointer's image is in the shot too.
    as_user grim -t ppm ${WITH_CURSOR:+-c} "$TMP/home/shot.ppm" 2>>"$TMP/other.log" || return 1
  elif [ -n "${X_SHOT:-}" ]; then
    DISPLAY=$X_SHOT import -window root "$TMP/home/shot.ppm" 2>>"$TMP/other.log" || return 1
  else
    as_user "$CLIENT" kwin-shot "$TMP/home/shot.ppm" 2>>"$TMP/other.log" || return 1
  fi
  [ -f "$TMP/snap-$size.png" ] ||
    XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size "$size" --frames 2 --out "$TMP/snap-$size.png" 2>/dev/null
  convert "$TMP/home/shot.ppm" -crop "${w}x$((h * 2 / 5))+$x+0" +repage "$TMP/seen.png"
  convert "$TMP/snap-$size.png" -crop "${w}x$((h * 2 / 5))+0+0" +repage "$TMP/expected.png"
  local diff
  diff=$(compare -metric AE "$TMP/seen.png" "$TMP/expected.png" null: 2>&1)
  SEEN="$diff of the $((w * (h * 2 / 5))) sky pixels differ"
  [ "$diff" = 0 ]
}

# pixel_check DESCRIPTION COMMAND...: a check of what the screen shows, or
# "SKIP: DESCRIPTION: why" where KWin can show nobody its screen.
pixel_check() {
  if [ -n "$NO_SHOTS" ]; then echo "SKIP: $1: $NO_SHOTS"; else check "$@"; fi
}
# shots_refused: why KWin gives no screenshot, or nothing if it does.
shots_refused() {
  as_user dbus-send --session --print-reply --dest=org.kde.KWin /org/kde/KWin/ScreenShot2 \
    org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q 'interface name="org.kde.KWin.ScreenShot2"' && return
  local nodes
  nodes=$(cd /dev/dri 2>/dev/null && echo renderD*) || true
  [ "$nodes" = "renderD*" ] && nodes=
  local why="which the virtual outputs of KWin 6 get only on a DRM render node, and /dev/dri has none here"
  [ -n "$nodes" ] && why="though /dev/dri has $nodes"
  echo "KWin offers no org.kde.KWin.ScreenShot2 on the session bus: its screenshot effect needs OpenGL compositing, $why"
}
NO_SHOTS=
[ "$DESKTOP" = kwin ] && NO_SHOTS=$(shots_refused)

# On labwc a pointer rests over the first output from the start: its arrow,
# drawn on the desktop there, is not drawn over the scene (each shot shows
# the pointer's image). It stays until the checks are over: without a
# pointer device labwc still draws its arrow, where no client can hide it.
HOLD=
if [ "$DESKTOP" = labwc ]; then
  background other.log "$POINTER" move at:300,100,$((2 * OUTPUT_W)),$OUTPUT_H sleep:120000
  HOLD=$LAST
  sleep 1
  as_user grim -c -g "290,90 30x30" "$TMP/home/arrow.png" 2>>"$TMP/other.log" || true
  arrow=$(identify -format %k "$TMP/home/arrow.png" 2>/dev/null || echo 0)
  check "the pointer's arrow shows on the plain desktop ($arrow colours around it)" test "$arrow" -gt 1
  WITH_CURSOR=1
fi

# mutter_input: what mutter's idle monitor takes as the user's input.
mutter_input() {
  as_user dbus-send --session --print-reply --dest=org.gnome.Mutter.IdleMonitor /org/gnome/Mutter/IdleMonitor/Core \
    org.gnome.Mutter.IdleMonitor.ResetIdletime >>"$TMP/other.log" 2>&1 || true
}

# The watch alone, then with the saver a supervisor and a copy per output.
# mutter counts idle time from its start and fires a watch at once whose
# time has passed, so on a slow start the session is made active first.
WATCH_ONLY=1 WITH_SAVER=4
[ "$DESKTOP" = mutter ] && mutter_input
start --idle 2 --no-stop-on-key --no-stop-on-move --no-stop-on-click
WATCH=$PID
# Polled: until setpriv has run it, the watch is not yet ours to count.
check "the watch waits ($DESKTOP)" poll 5 copies_are -eq $WATCH_ONLY
if [ "$DESKTOP" != mutter ]; then
  check "after 2 s without input the watch starts the saver on both outputs" poll 10 copies_are -eq $WITH_SAVER
  check "... with ext_idle_notifier_v1" bash -c "! grep -q 'tells no idle time' '$TMP/front.log'"
  size=${OUTPUT_W}x$OUTPUT_H
  pixel_check "the first output shows the scene the snapshot renders at $size${HOLD:+, no arrow over it}" \
    poll 10 same_sky 0 "$size"
  pixel_check "... and so does the second" poll 10 same_sky "$OUTPUT_W" "$size"
  if [ "$DESKTOP" = kwin ]; then as_user "$CLIENT" kwin-key 2>>"$TMP/other.log" || true; else as_user wtype x; fi
  check "with every stop rule off a key still ends it: the idle protocol's resumed" poll 5 copies_are -eq $WATCH_ONLY
else
  check "after 2 s without input the watch starts the saver on both monitors (IdleMonitor)" \
    poll 10 copies_are -eq $WITH_SAVER
  sleep 1
  check "... each in a window that stays (no copy failed)" copies_are -eq $WITH_SAVER
  echo "SKIP: the scene on each monitor against the snapshot: a bare mutter offers no screenshot interface (gnome-shell's is not part of it, and there is no PipeWire screencast here)"
  mutter_input
  check "with every stop rule off the monitor's user-active watch (resumed) ends it" poll 5 copies_are -eq $WATCH_ONLY
fi
check "... and it starts again after the next 2 s" poll 10 copies_are -eq $WITH_SAVER
if [ "$DESKTOP" = mutter ]; then
  # The session manager says idling is inhibited (a video playing): no saver.
  background other.log "$CLIENT" inhibiting-session
  INHIBITOR=$LAST
  poll 5 grep -q inhibiting "$TMP/other.log" || true
  mutter_input
  check "... which the next input ends again" poll 5 copies_are -eq $WATCH_ONLY
  sleep 5
  check "while org.gnome.SessionManager inhibits idling, no saver (5 s)" copies_are -eq $WATCH_ONLY
  kill "$INHIBITOR"
  check "... once the inhibition is gone, the saver starts (asked again within 5 s)" poll 8 copies_are -eq $WITH_SAVER
fi
kill -TERM "$WATCH"
PID=$WATCH
check "SIGTERM ends the watch and the saver with 0" ended_with 3 0
check "... no copy is left" poll 3 copies_are -eq 0
# kwin_again COMMAND...: KWin ended and started anew on the same socket by
# COMMAND, then the saver started under it.
kwin_again() {
  kill "$COMPOSITOR"
  wait "$COMPOSITOR" 2>/dev/null || true
  rm -f "$RUN/$DISPLAY_NAME" "$RUN/$DISPLAY_NAME.lock"
  background compositor.log "$@"
  COMPOSITOR=$LAST
  poll 15 test -S "$RUN/$DISPLAY_NAME" || true
  sleep 2
  start
}
if [ "$DESKTOP" = kwin ]; then
  # A fractional scale, told by wp_fractional_scale_v1: one output of
  # 1200x768 logical pixels at 1.5, 1800x1152 of the output's own.
  kwin_again "$TMP/kwin_wayland" --virtual --no-lockscreen --socket $DISPLAY_NAME --width 1200 --height 768 --scale 1.5
  check "at scale 1.5 the saver covers the output (a supervisor and a copy)" poll 10 copies_are -eq 2
  pixel_check "... which shows the snapshot at its pixel size (1800x1152)" poll 10 same_sky 0 1800x1152
  kill -TERM "$PID"
  ended_with 3 0 || true
fi
if [ "$DESKTOP" = kwin ] && [ -n "$NO_SHOTS" ]; then
  # No ScreenShot2: KWin in a window of an X server of its own (its X11
  # backend, drawn in software) shows its output there, read back from the
  # X server.
  user_command Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset
  "${CMD[@]}" 3>"$TMP/x-display" >>"$TMP/xvfb.log" 2>&1 &
  PIDS+=("$!")
  poll 10 test -s "$TMP/x-display" || true
  X_SHOT=:$(head -1 "$TMP/x-display")
  kwin_again env QT_QPA_PLATFORM=xcb DISPLAY="$X_SHOT" "$TMP/kwin_wayland" --x11-display "$X_SHOT" \
    --no-lockscreen --socket $DISPLAY_NAME --width 1024 --height 768
  check "in an X server's window (no ScreenShot2) the saver covers KWin's output" poll 10 copies_are -eq 2
  check "... which shows the scene the snapshot renders at 1024x768" poll 10 same_sky 0 1024x768
  kill -TERM "$PID"
  ended_with 3 0 || true
fi
[ -z "$HOLD" ] || check "the pointer rested over the first output all the while" kill -0 "$HOLD"
if [ "$FAILURES" -ne 0 ]; then
  echo "--- the front end said:"; cat "$TMP/front.log"
  echo "--- other clients said:"; cat "$TMP/other.log" 2>/dev/null || true
  echo "--- $DESKTOP said (last lines):"; tail -20 "$TMP/compositor.log"
fi
finish
