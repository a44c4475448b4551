#!/usr/bin/env bash
# The real saver under an Xvfb of its own: window, settings file, single
# instance, the modes that open nothing, and the input rules, with a window
# manager (openbox, which keeps the keyboard focus from a window it did not
# give it) or without one.
# Usage: saver_e2e.sh PATH/TO/lumaris [openbox]
LUMARIS=$1
WM=${2:-}
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb 1024x768
[ -n "$WM" ] && start_window_manager "$WM"

# Starts a saver; POINTER_X/POINTER_Y tell where the pointer stands. The window
# appearing under the pointer gives its first movement event, which only
# records that place.
start_saver() {
  "$LUMARIS" /s &
  SAVER_PID=$!
  SAVER_WIN=$(wait_for_window TLumarisWindow) || SAVER_WIN=""
  sleep 0.3
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=' | sed 's/^/POINTER_/')"
}

fresh_settings first
start_saver
check "/s opens a window of class TLumarisWindow" test -n "$SAVER_WIN"
geometry=$(xwininfo -id "${SAVER_WIN:-0}" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y","w","h}')
check "the saver window covers the 1024x768 screen ($geometry)" test "$geometry" = "0,0,1024,768"
check "WM_CLASS is TLumarisWindow" bash -c "xprop -id $SAVER_WIN WM_CLASS | grep -q '\"TLumarisWindow\"'"
stored=$(grep '^"' "$(settings_file)" 2>/dev/null | tr -d '\r' || true)
check "the settings file holds every default in order" test "$stored" = "$(first_run_values)"

"$LUMARIS" /s &
second=$!
check "a second /s exits 0 at once" exited_with $second 5 0
check "a second /s opens no window" test "$(windows_of_class TLumarisWindow | wc -l)" = 1

xdotool key a
check "a key press ends the saver with exit code 0" exited_with $SAVER_PID 5 0
check "the window is gone" test -z "$(windows_of_class TLumarisWindow)"

# Savers started at once: exactly one shows its window, every other ends with 0.
pids=()
for _ in $(seq 20); do "$LUMARIS" /s 2>/dev/null & pids+=($!); done
# No window at all is reported by the check below.
wait_for_window TLumarisWindow >/dev/null || true
one_left "${pids[@]}"
check "of 20 savers started at once one shows a window and 19 end with 0 ($OTHERS_OK;$OTHERS_SAID)" \
  test "$(windows_of_class TLumarisWindow | wc -l)" = 1 -a "$OTHERS_OK" = 19
xdotool key a
for pid in "${pids[@]}"; do wait_exit "$pid" 5; done
check "a key ends the one left" test -z "$(windows_of_class TLumarisWindow)"

# Four spellings of one display are one display: of savers started at once
# with each of them, one shows its window.
n=${DISPLAY#:}
# A burst of twelve connections may find the server's socket queue full (seen
# with Debian 13's libxcb on the unix: spellings): such a saver says it cannot
# open the display and ends with 1. It is no second saver either. When the one
# refused was the one holding the claim, no saver is left to show a window:
# the burst is the test's own doing, so it is made again (three times at most).
for _ in 1 2 3; do
  : >"$E2E_TMP/spellings.err"
  pids=()
  for _ in 1 2 3; do
    for spelling in ":$n" ":$n.0" "unix:$n" "unix:$n.0"; do DISPLAY=$spelling "$LUMARIS" /s 2>>"$E2E_TMP/spellings.err" & pids+=($!); done
  done
  wait_for_window TLumarisWindow >/dev/null && break
  for pid in "${pids[@]}"; do wait_exit "$pid" 5; done
  grep -q 'cannot open the X display' "$E2E_TMP/spellings.err" || break
  echo "  (no window: the burst's claim holder was refused by the server; again)"
done
one_left "${pids[@]}"
refused=$(grep -c 'cannot open the X display' "$E2E_TMP/spellings.err" || true)
check "of 12 savers started at once as :$n, :$n.0, unix:$n and unix:$n.0 one shows a window and 11 end, with 0 or refused by the server ($OTHERS_OK with 0, $refused refused;$OTHERS_SAID)" \
  test "$(windows_of_class TLumarisWindow | wc -l)" = 1 -a $((OTHERS_OK + refused)) = 11
[ $((OTHERS_OK + refused)) = 11 ] || sed 's/^/  a saver said: /' "$E2E_TMP/spellings.err"
xdotool key a
for pid in "${pids[@]}"; do wait_exit "$pid" 5; done

# Without a runtime directory the claim lives in a directory of the user's
# own: another user who made that directory first, or holds the lock file
# where it used to live, does not keep the saver away.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  shared=$(mktemp -d /tmp/lumaris-shared-XXXXXX)
  chmod 1777 "$shared"
  setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "
    mkdir -m 0777 '$shared/lumaris-0'
    exec 3>'$shared/lumaris-0-Local_LumarisSaver-_$n.lock' 4>'$shared/lumaris-0/lumaris-0-Local_LumarisSaver-_$n.0.lock'
    flock 3; flock 4
    # Where the lock lived before, when that name is free.
    exec 5>>'/tmp/lumaris-0-Local_LumarisSaver-_$n.lock' && flock 5
    sleep 60" &
  squatter=$!
  old_lock="$shared/lumaris-0-Local_LumarisSaver-_$n.lock"
  tmp_lock="/tmp/lumaris-0-Local_LumarisSaver-_$n.lock"
  held() {
    test -e "$old_lock" && ! flock -n "$old_lock" true && test "$(stat -c %U "$shared/lumaris-0" "$old_lock")" = "nobody
nobody" && { [ "$(stat -c %U "$tmp_lock")" != nobody ] || ! flock -n "$tmp_lock" true; }
  }
  for _ in $(seq 50); do held && break; sleep 0.1; done
  check "the other user holds the old lock file and owns the directory" held
  (unset XDG_RUNTIME_DIR; TMPDIR="$shared" exec "$LUMARIS" /s) &
  SAVER_PID=$!
  check "a saver starts beside another user's directory and lock in the shared directory" \
    wait_for_window TLumarisWindow 5 >/dev/null
  xdotool key a
  check "a key ends it with 0" exited_with "$SAVER_PID" 5 0
  kill "$squatter" 2>/dev/null || true
  wait "$squatter" 2>/dev/null || true
  rm -rf "$shared"
  [ "$(stat -c %U "$tmp_lock" 2>/dev/null)" = nobody ] && rm -f "$tmp_lock"
else
  echo "SKIP: another user's lock needs root and the user nobody (part of this test only)"
fi

# Windows of the program's own form classes, mapped or not, looked for while
# the process lives and after: other clients (a window manager tearing down a
# frame) may come and go meanwhile.
forms_shown() { xdotool search --class '^T(LumarisWindow|LumarisSet|AboutBox)$' 2>/dev/null || true; }
for args in "/p 1234" "/a" "x"; do
  fresh_settings "other-$RANDOM"
  # shellcheck disable=SC2086
  "$LUMARIS" $args &
  pid=$!
  seen=""
  while kill -0 "$pid" 2>/dev/null && [ -z "$seen" ]; do seen=$(forms_shown); done
  check "'$args' exits 0 at once" exited_with $pid 5 0
  seen="$seen$(forms_shown)"
  check "'$args' opened no window${seen:+ (saw $seen)} and stored nothing" test -z "$seen" -a ! -e "$(settings_file)"
done

fresh_settings moves
start_saver
xdotool mousemove $((POINTER_X - 50)) "$POINTER_Y"
sleep 0.5
check "a jump of 50 px does not end the saver" exited_with $SAVER_PID 0 running
xdotool mousemove $((POINTER_X + 1)) "$POINTER_Y"
check "a jump of 51 px ends it with exit code 0" exited_with $SAVER_PID 5 0

start_saver
xdotool click 3
check "a click ends it with exit code 0" exited_with $SAVER_PID 5 0

fresh_settings rules-off
mkdir -p "$XDG_CONFIG_HOME/lumaris"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"stopkey"=dword:00000000\r\n"stopmove"=dword:00000000\r\n"stopclick"=dword:00000000\r\n' \
  >"$(settings_file)"
start_saver
xdotool key a
xdotool click 1
xdotool mousemove $((POINTER_X + 200)) "$POINTER_Y"
sleep 0.5
check "with all three rules off a key, a click and a jump leave it running" exited_with $SAVER_PID 0 running
xdotool key alt+F4
check "Alt+F4 still closes it with exit code 0" exited_with $SAVER_PID 5 0

kill "$SAVER_PID" 2>/dev/null || true
finish
