#!/usr/bin/env bash
# The suite on the Wayland backend under a headless sway run as an
# unprivileged user (sway refuses root), on a layer surface and in a
# fullscreen window: keys typed by wtype, the pointer moved and clicked by
# virtual_pointer, the output's mode changed by swaymsg, the window closed
# by it and the output (with the layer surface) unplugged where sway can,
# the output read back by grim.
# Usage: wayland_conformance.sh PROBE VIRTUAL_POINTER
set -uo pipefail
for tool in sway swaymsg wtype grim setpriv; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: runs sway as the user nobody, which needs root"; exit 77; }
here=$(dirname "$0")
source "$here/../check_lib.sh"
source "$here/../e2e/wayland_user_lib.sh"
source "$here/conformance_lib.sh"
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$CONFORMANCE_TMP
PIDS=()
SWAY_PID=""
cleanup() {
  [ ${#PIDS[@]} -eq 0 ] || kill "${PIDS[@]}" 2>/dev/null
  [ -z "$SWAY_PID" ] || { kill "$SWAY_PID" 2>/dev/null; wait "$SWAY_PID" 2>/dev/null; }
  rm -rf "$TMP"
}
trap cleanup EXIT
user_home "$1" "$2"
PROBE=$FRONT POINTER=$TMP/$(basename "$2")
user_owns
printf 'xwayland disable\noutput HEADLESS-1 mode 800x600 pos 0 0\n' >"$TMP/sway.conf"
SESSION_ENV=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
in_background "$TMP/sway.log" sway -c "$TMP/sway.conf"
SWAY_PID=$LAST
sway_ready() {
  local display socket
  display=$(cd "$RUN" && ls wayland-? 2>/dev/null | head -1)
  socket=$(ls "$RUN"/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -n "$display" ] && [ -n "$socket" ] && WAYLAND_DISPLAY=$display SWAYSOCK=$socket as_user swaymsg -t get_version \
    >/dev/null 2>&1 && WAYLAND_DISPLAY=$display && SWAYSOCK=$socket
}
if ! poll 10 sway_ready; then
  cat "$TMP/sway.log"
  echo "FAIL - headless sway did not start"
  exit 1
fi
# A keyboard that stays (a headless sway has none), so that the seat has one
# when the probe starts; its own key comes after an hour.
in_background /dev/null wtype -s 3600000 x
sleep 0.5
answer() {
  case $1 in
    key) as_user wtype a ;;
    # The pointer brought over the surface before it clicks, as a hand's
    # is: while its pointer focus is on no surface (the layer surface mapped
    # after the window's end, no device between two answers) sway 1.10 gives
    # the first event of a new device to no client, it only enters the
    # surface under the pointer.
    click) as_user "$POINTER" move 0,0 && as_user "$POINTER" click ;;
    move) as_user "$POINTER" move 5,5 ;;
    shot\ *) as_user sh -c 'grim -t ppm -o HEADLESS-1 "$1.part" && mv "$1.part" "$1"' grim "${1#shot }" ;;
    resize) as_user swaymsg output HEADLESS-1 mode 640x480 >/dev/null ;;
    close) if [ "$MODE" = window ]; then as_user swaymsg '[app_id=lumaris] kill' >/dev/null
           else as_user swaymsg output HEADLESS-1 unplug >/dev/null; fi ;;
    *) echo "FAIL - no way to answer \"$1\"" ;;
  esac
}
# Each run at 800x600; the layer surface's run comes last, its end the
# output's.
output_for_run() { as_user swaymsg output HEADLESS-1 mode 800x600 >/dev/null; }
# sway has unplugged a headless output since 1.8.
version=$(as_user swaymsg -t get_version -r | sed -n 's/.*"minor": \([0-9]*\).*/\1/p' | head -n1)
unplug=()
[ "${version:-0}" -ge 8 ] ||
  unplug=(--cannot-close "sway $(as_user swaymsg -t get_version -r | sed -n 's/.*"human_readable": "\([^"]*\)".*/\1/p') cannot unplug an output, the layer surface's end")
bad=0
for MODE in window layer; do
  echo "--- on a $MODE"
  output_for_run
  args=()
  [ "$MODE" = window ] && args=(--window) || args=("${unplug[@]}")
  user_command "$PROBE" "${args[@]}"
  conformance_run "$PROBE" --list -- "${CMD[@]}" || bad=1
done
exit "$bad"
