# What the Wayland scripts share beside their compositor: commands as the
# session's user, the stored settings of that user's home (a fixed 12:01, no
# airplane, no seagulls) and the wait for a started program's end.

# user_command COMMAND...: CMD is COMMAND as $USER_NAME of $GROUP_NAME in a
# clean environment: HOME_DIR, the runtime directory RUN, the compositor's
# WAYLAND_DISPLAY and SWAYSOCK once they are set (a compositor started
# without them names its own), the sanitizers' options, and the script's own
# SESSION_ENV (NAME=value words).
user_command() {
  CMD=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUN"
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK}
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "${SESSION_ENV[@]}"
    setpriv --reuid="$USER_NAME" --regid="$GROUP_NAME" --clear-groups "$@")
}
as_user() { user_command "$@"; "${CMD[@]}"; }
# in_background LOG COMMAND...: as the user, in the background, its output
# added to the file LOG; LAST is its pid, added to PIDS.
in_background() {
  local log=$1
  shift
  user_command "$@"
  "${CMD[@]}" >>"$log" 2>&1 &
  LAST=$!
  PIDS+=("$LAST")
}

# noon_settings HOME: writes them into HOME's settings file.
noon_settings() {
  mkdir -p "$1/.config/lumaris"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:0000000c\r\n"minute"=dword:00000001\r\n' \
    >"$1/.config/lumaris/registry.reg"
}

# ended_with SECONDS CODE: the program started as $PID ends within SECONDS
# with CODE (EXITED is what it ended with).
ended_with() {
  local code=0
  poll "$1" bash -c "! kill -0 $PID 2>/dev/null" || return 1
  wait "$PID" || code=$?
  EXITED=$code
  [ "$code" = "$2" ]
}

# user_home PROGRAM [FILE...]: the program (and the files) copied into TMP,
# where the user can run them (FRONT then names the copy), HOME_DIR with the
# stored settings and RUN, the runtime directory; user_owns gives both to
# the user once the script has added its own files.
user_home() {
  cp "$@" "$TMP/"
  FRONT=$TMP/$(basename "$1")
  HOME_DIR=$TMP/home
  RUN=$TMP/run
  mkdir -p "$HOME_DIR/.config" "$RUN"
  noon_settings "$HOME_DIR"
}
user_owns() {
  chown -R "$USER_NAME:$GROUP_NAME" "$HOME_DIR" "$RUN"
  chmod 700 "$RUN"
  chmod 755 "$TMP"
}
# end_user_processes: this script's copies of the program and what
# in_background started.
end_user_processes() {
  local pids
  pids=$(pgrep -u "$USER_NAME" -f "^$TMP/lumaris-wayland" || true)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  [ ${#PIDS[@]} -eq 0 ] || kill "${PIDS[@]}" 2>/dev/null || true
}
# sky_in SHOT X WxH: the part of the screenshot SHOT at X, 0 shows the sky
# and sun (all of the scene that is not random) of the snapshot at WxH pixel
# for pixel; SEEN says how many differ. Needs SNAPSHOT.
sky_in() {
  local shot=$1 x=$2 size=$3 w h diff
  w=${size%x*}; h=${size#*x}
  [ -f "$TMP/snap-$size.png" ] ||
    XDG_CONFIG_HOME=$HOME_DIR/.config "$SNAPSHOT" --size "$size" --frames 2 --out "$TMP/snap-$size.png" 2>/dev/null
  convert "$shot" -crop "${w}x$((h * 2 / 5))+$x+0" +repage "$TMP/seen.png"
  convert "$TMP/snap-$size.png" -crop "${w}x$((h * 2 / 5))+0+0" +repage "$TMP/expected.png"
  diff=$(compare -metric AE "$TMP/seen.png" "$TMP/expected.png" null: 2>&1)
  SEEN="a screenshot of $(identify -format %wx%h "$shot"), $diff of the $((w * (h * 2 / 5))) sky pixels differ"
  [ "$diff" = 0 ]
}
# How many of the program's processes run (each script says which are its
# own, `ours`); copies_are OP N compares that count.
copies() { ours | grep -c . || true; }
copies_are() { [ "$(copies)" "$1" "$2" ]; }
# start ARGS...: the program in the background, its words added to
# front.log; PID is its process.
start() {
  user_command "$FRONT" "$@"
  "${CMD[@]}" >>"$TMP/front.log" 2>&1 &
  PID=$!
}
