# What the Wayland end-to-end scripts share: a headless sway run as an
# unprivileged user (sway refuses root) with a home holding stored settings
# (a fixed 12:05, no airplane, no seagulls), commands run as that user, the
# snapshot comparison, and the saver's processes. Sourced after FRONT,
# SNAPSHOT and POINTER are set; TMP is the scripts' folder.
source "$(dirname "${BASH_SOURCE[0]}")/wayland_user_lib.sh"
USER_NAME=nobody
GROUP_NAME=$(id -gn "$USER_NAME")
TMP=$(mktemp -d /tmp/lumaris-wayland-e2e-XXXXXX)
SWAY_PID="" KEYBOARD_PID=""
# Only this test's processes: another run may be going on for the same user.
ours() { pgrep -u "$USER_NAME" -f "^$TMP/lumaris-wayland" || true; }
cleanup() {
  local pids
  pids=$(ours)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  [ -n "${IDLE_PID:-}" ] && kill "$IDLE_PID" 2>/dev/null
  declare -F cleanup_more >/dev/null && cleanup_more
  [ -z "$KEYBOARD_PID" ] || kill "$KEYBOARD_PID" 2>/dev/null || true
  [ -n "$SWAY_PID" ] && kill -CONT "$SWAY_PID" 2>/dev/null
  [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

# What the user runs, from a place the user can read; a home with stored
# settings and a runtime directory.
cp "$FRONT" "$POINTER" ${CLIENT:+"$CLIENT"} "$TMP/"
FRONT=$TMP/lumaris-wayland
POINTER=$TMP/virtual_pointer
[ -n "${CLIENT:-}" ] && CLIENT=$TMP/test_client
HOME_DIR=$TMP/home
mkdir -p "$HOME_DIR/.config/lumaris" "$TMP/run" "$TMP/shots"
noon_settings "$HOME_DIR"
printf 'xwayland disable\noutput HEADLESS-1 mode 800x600 pos 0 0\n' >"$TMP/sway.conf"
chown -R "$USER_NAME:$GROUP_NAME" "$HOME_DIR" "$TMP/run" "$TMP/shots"
chmod 700 "$TMP/run"
chmod 755 "$TMP"
stored_before=$(md5sum <"$HOME_DIR/.config/lumaris/registry.reg")

# Commands as the user (user_command): sway headless, in software.
RUN=$TMP/run
SESSION_ENV=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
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
# A keyboard that stays, as a real one does (a headless sway has none): each
# copy takes it as it starts, so a key typed while a copy is busy waits for
# it. A keyboard that appears with the key reaches only the copies that
# heard of it in time. (wtype would type its x after an hour.)
lasting_keyboard() {  # lasting_keyboard on|off
  [ -z "$KEYBOARD_PID" ] || { kill "$KEYBOARD_PID" 2>/dev/null; wait "$KEYBOARD_PID" 2>/dev/null; } || true
  KEYBOARD_PID=""
  [ "$1" = on ] || return 0
  user_command wtype -s 3600000 x
  "${CMD[@]}" >/dev/null 2>&1 &
  KEYBOARD_PID=$!
}
lasting_keyboard on
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-2 mode 1024x768 pos 800 0 >/dev/null

# same_sky OUTPUT WxH: the output shows the snapshot's sky and sun (all of
# the scene that is not random: the glints are) pixel for pixel; with
# WITH_CURSOR set, in a screenshot that shows the pointer's image too.
same_sky() {
  local output=$1 size=$2 w h
  w=${size%x*}; h=${size#*x}
  local crop="${w}x$((h * 2 / 5))+0+0"
  [ -f "$TMP/snap-$size.png" ] ||
    XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size "$size" --frames 2 --out "$TMP/snap-$size.png" 2>/dev/null
  SEEN="no screenshot of $output"
  as_user grim ${WITH_CURSOR:+-c} -o "$output" "$TMP/shots/$output.png" 2>/dev/null || return 1
  local shot diff
  shot=$(identify -format %wx%h "$TMP/shots/$output.png")
  SEEN="a screenshot of ${shot}"
  [ "$shot" = "$size" ] || return 1
  convert "$TMP/shots/$output.png" -crop "$crop" +repage "$TMP/seen.png"
  convert "$TMP/snap-$size.png" -crop "$crop" +repage "$TMP/expected.png"
  diff=$(compare -metric AE "$TMP/seen.png" "$TMP/expected.png" null: 2>&1)
  SEEN="$SEEN, $diff of the $((w * (h * 2 / 5))) sky pixels differ"
  [ "$diff" = 0 ]
}
# A key, from a keyboard of its own (the seat has the one that stays).
# Without the lasting one (Debian 13's swaylock aborts on the keymap of
# format 0 it is sent once a key's own keyboard has gone beside it), the
# key's own keyboard waits a little before it types, so that every copy has
# heard of it.
key() { if [ -n "$KEYBOARD_PID" ]; then as_user wtype x; else as_user wtype -s 400 x; fi; }
# start ARGS...: as the shared one, but each start begins front.log afresh.
start() {
  user_command "$FRONT" "$@"
  "${CMD[@]}" >"$TMP/front.log" 2>&1 &
  PID=$!
}
running() { kill -0 "$PID" 2>/dev/null; }
