#!/usr/bin/env bash
# The settings dialog and version box of the real program under an Xvfb of
# its own: window and client size, storing a fixed time by mouse and by
# keyboard, Esc storing nothing, the version box, and exit code 0 after OK,
# Cancel and the close box.
# Usage: dialog_e2e.sh PATH/TO/lumaris PATH/TO/x_close
LUMARIS=$1
X_CLOSE=$2
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb 1024x768

# open_dialog ARGS...: starts the program, sets DIALOG_PID, WIN, X, Y.
open_dialog() {
  "$LUMARIS" "$@" 2>>"$E2E_TMP/lumaris.err" &
  DIALOG_PID=$!
  WIN=$(wait_for_window --name 'Lumaris Settings') || WIN=""
  X=0 Y=0
  [ -n "$WIN" ] && eval "$(xdotool getwindowgeometry --shell "$WIN" | grep -E '^(X|Y)=')"
  sleep 0.3
  # Without a window manager nobody gives a new window the keyboard focus.
  [ -n "$WIN" ] && xdotool windowfocus "$WIN" 2>/dev/null
  xdotool mousemove $((X + 200)) $((Y + 355))
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.5; }
stored() { grep -q "\"$1\"=dword:$2" "$(settings_file)"; }

for args in "" "/c"; do
  fresh_settings "open${args//\//-}"
  # shellcheck disable=SC2086
  open_dialog $args
  check "'$args' opens a window titled Lumaris Settings" test -n "$WIN"
  size=$(xwininfo -id "${WIN:-0}" 2>/dev/null | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w"x"h}')
  check "its client area is 430x366 ($size)" test "$size" = 430x366
  # Motif hints: functions move + close (0x24), decorations border, title, menu (0x1a).
  check "it offers only the close box" bash -c "xprop -id ${WIN:-0} _MOTIF_WM_HINTS | grep -q '= 0x3, 0x24, 0x1a,'"
  "$X_CLOSE" "$WIN"
  check "the close box ends the process with 0" exited_with $DIALOG_PID 5 0
done

fresh_settings mouse
open_dialog /c
click 24 188                  # EditTime
click 164 186                 # the hour box opens its list
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
xdotool key Return
sleep 0.3
click 261 186                 # the minute box
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
xdotool key Return
sleep 0.3
click 385 24                  # OK
check "OK after choosing 7:35 by mouse exits 0" exited_with $DIALOG_PID 5 0
check "it stored time 1, hour 7, minute 7" bash -c "$(declare -f stored settings_file); stored time 00000001 && stored hour 00000007 && stored minute 00000007"

fresh_settings keyboard
open_dialog /c
for _ in 1 2 3 4; do xdotool key Tab; done      # speed, three stop boxes, the checked radio: system time
xdotool key Tab                                 # past the unchecked radio and the disabled boxes
xdotool key Left                                # the airplane slider one step (100) towards more airplanes
xdotool key shift+Tab                           # back to system time
xdotool key Down                                # the arrow checks "set a time" and enables the boxes
xdotool key Tab                                 # the hour box
xdotool key space
sleep 0.3
for _ in 1 2 3 4 5 6 7 8 9; do xdotool key Down; done
xdotool key Return
sleep 0.3
xdotool key Return                              # the default button, OK
check "OK by keyboard exits 0" exited_with $DIALOG_PID 5 0
check "Tab from system time reached the airplane slider (airplane 100)" bash -c "$(declare -f stored settings_file); stored airplane 00000064"
check "it stored time 1 and hour 9" bash -c "$(declare -f stored settings_file); stored time 00000001 && stored hour 00000009"

fresh_settings escape
open_dialog /c
before=$(md5sum < "$(settings_file)")
click 16 309                  # seagulls on, then Esc
xdotool key Escape
check "Esc exits 0" exited_with $DIALOG_PID 5 0
check "Esc stored nothing" test "$(md5sum < "$(settings_file)")" = "$before"

fresh_settings version
open_dialog /c
click 385 92                  # Version
about=$(wait_for_window --name 'Version Information' 5) || about=""
check "Version opens a window titled Version Information" test -n "$about"
if [ -n "$about" ]; then
  eval "$(xdotool getwindowgeometry --shell "$about" | grep -E '^(X|Y)=' | sed 's/^/ABOUT_/')"
  check "the version box also offers its minimise box" bash -c "xprop -id $about _MOTIF_WM_HINTS | grep -q '= 0x3, 0x2c, 0x3a,'"
  xdotool windowfocus "$about" 2>/dev/null
  xdotool mousemove $((ABOUT_X + 150)) $((ABOUT_Y + 100))
  xdotool key Escape          # the box has no cancel button
  sleep 0.3
  check "Esc leaves the version box open" test -n "$(xdotool search --onlyvisible --name '^Version Information$' 2>/dev/null || true)"
  xdotool key Return
  sleep 0.5
  check "Enter closes the version box" test -z "$(xdotool search --onlyvisible --name '^Version Information$' 2>/dev/null || true)"
fi
check "the dialog is still open" exited_with $DIALOG_PID 0 running
click 385 58                  # Cancel
check "Cancel exits 0" exited_with $DIALOG_PID 5 0
[ "$FAILURES" -ne 0 ] && [ -s "$E2E_TMP/lumaris.err" ] && { echo "the program said:"; cat "$E2E_TMP/lumaris.err"; }
finish
