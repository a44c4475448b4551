# What the Wayland scripts share beside their compositor: the stored settings
# of the test user's home (a fixed 12:01, no airplane, no seagulls) and the
# wait for a started program's end.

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
