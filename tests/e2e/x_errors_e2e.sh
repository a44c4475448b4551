#!/usr/bin/env bash
# Another client destroying the window, and the X server going away, while
# the scene draws at 10 frames a second: lumaris /s and lumaris-xscreensaver
# end within a second every time, without a crash or a spinning process
# (the front end with 0 when its window went away, 1 when the server did).
# Usage: x_errors_e2e.sh PATH/TO/lumaris PATH/TO/lumaris-xscreensaver PATH/TO/x_close [ROUNDS (3)]
LUMARIS=$1
FRONT=$2
X_CLOSE=$3
ROUNDS=${4:-3}
source "$(dirname "$0")/xvfb_lib.sh"
fresh_settings fast
mkdir -p "$XDG_CONFIG_HOME/lumaris"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"speed"=dword:00000064\r\n"seagull"=dword:00000001\r\n' \
  >"$(settings_file)"

# start PROGRAM: starts it, sets PID and WIN (its window).
start() {
  case $1 in
    saver) "$LUMARIS" /s 2>>"$E2E_TMP/err" & PID=$!; WIN=$(wait_for_window TLumarisWindow) || WIN="" ;;
    front) "$FRONT" --window 2>>"$E2E_TMP/err" & PID=$!; WIN=$(wait_for_window --name Lumaris) || WIN="" ;;
  esac
  # A moment into the drawing, different each round.
  sleep "0.$((RANDOM % 8 + 2))"
}

# ends_in_time PID EXPECTED: the process ends within a second with that status.
ends_in_time() {
  local t0 t1
  t0=$(date +%s%N)
  wait_exit "$1" 1
  t1=$(date +%s%N)
  ELAPSED=$(( (t1 - t0) / 1000000 ))
  [ "$EXITED" = "$2" ]
}

for program in saver front; do
  gone_status=0
  start_xvfb 800x600
  for round in $(seq "$ROUNDS"); do
    start "$program"
    [ -n "$WIN" ] && "$X_CLOSE" --destroy "$WIN"
    check "$program, round $round: its window destroyed by another client, it ends within a second with $gone_status" \
      ends_in_time "$PID" "$gone_status"
    [ "$EXITED" != running ] || { kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null || true; }
  done
  stop_xvfb
  for round in $(seq "$ROUNDS"); do
    start_xvfb 800x600
    start "$program"
    kill -9 "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
    check "$program, round $round: the X server killed, it ends within a second with 1" ends_in_time "$PID" 1
    [ "$EXITED" != running ] || { kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null || true; }
  done
done
# A window id that never existed is an error (1), not a window gone (0);
# the same from the daemon's variable.
start_xvfb 320x240
for how in "--window-id 0x7ffffff0" "XSCREENSAVER_WINDOW=0x7ffffff0"; do
  case $how in
    --*) "$FRONT" $how 2>"$E2E_TMP/no-window" & ;;
    *) env "$how" "$FRONT" 2>"$E2E_TMP/no-window" & ;;
  esac
  check "$how: a window that never existed ends the front end with 1" exited_with $! 5 1
  check "and it says so" grep -q "there is no window 0x7ffffff0" "$E2E_TMP/no-window"
done
stop_xvfb
if [ "$FAILURES" -ne 0 ]; then echo "the programs said:"; sort "$E2E_TMP/err" | uniq -c | head -20; fi
finish
