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
