#!/usr/bin/env bash
# The settings dialog and version box of the real program under an Xvfb of
# its own: window and client size, storing a fixed time by mouse and by
# keyboard, Esc storing nothing, the version box, and exit code 0 after OK,
# Cancel and the close box; English captions for a Japanese locale where no
# font has the Japanese glyphs.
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
  # Without a window manager nobody gives a new window the keyboard focus.
  [ -n "$WIN" ] && poll 5 focus_on "$WIN"
  xdotool mousemove $((X + 200)) $((Y + 355))
}
focus_on() { xdotool windowfocus "$1" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# click X Y: a click that changes what the dialog shows, waited for.
click() { xdotool mousemove $((X + $1)) $((Y + $2)); after_input xdotool click 1; }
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
after_input xdotool key Return
click 261 186                 # the minute box
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
after_input xdotool key Return
xdotool mousemove $((X + 385)) $((Y + 24)) click 1   # OK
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
after_input xdotool key space                   # opens its list
for _ in 1 2 3 4 5 6 7 8 9; do xdotool key Down; done
after_input xdotool key Return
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
xdotool mousemove $((X + 385)) $((Y + 92)) click 1   # Version
about=$(wait_for_window --name 'Version Information' 5) || about=""
check "Version opens a window titled Version Information" test -n "$about"
if [ -n "$about" ]; then
  eval "$(xdotool getwindowgeometry --shell "$about" | grep -E '^(X|Y)=' | sed 's/^/ABOUT_/')"
  check "the version box also offers its minimise box" bash -c "xprop -id $about _MOTIF_WM_HINTS | grep -q '= 0x3, 0x2c, 0x3a,'"
  poll 5 focus_on "$about"
  xdotool mousemove $((ABOUT_X + 150)) $((ABOUT_Y + 100))
  xdotool key Escape          # the box has no cancel button
  sleep 0.3                   # time for a close that must not come
  check "Esc leaves the version box open" test -n "$(xdotool search --onlyvisible --name '^Version Information$' 2>/dev/null || true)"
  xdotool key Return
  about_gone() { [ -z "$(xdotool search --onlyvisible --name '^Version Information$' 2>/dev/null)" ]; }
  check "Enter closes the version box" poll 5 about_gone
fi
check "the dialog is still open" exited_with $DIALOG_PID 0 running
xdotool mousemove $((X + 385)) $((Y + 58)) click 1   # Cancel
check "Cancel exits 0" exited_with $DIALOG_PID 5 0

# shots LANG NAME: the dialog and its version box under that locale, as
# NAME-dialog.png and NAME-version.png.
shots() {
  fresh_settings "shots-$2"
  LANG=$1 LANGUAGE= LC_ALL= LC_MESSAGES= "$LUMARIS" /c 2>>"$E2E_TMP/lumaris.err" &
  DIALOG_PID=$!
  local win box
  win=$(wait_for_window --name 'Lumaris Settings') || return 1
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y)=')"
  sleep 0.3
  import -window "$win" "$E2E_TMP/$2-dialog.png"
  xdotool mousemove $((X + 385)) $((Y + 92)) click 1   # Version
  box=$(wait_for_window --name 'Version Information') || return 1
  sleep 0.3
  import -window "$box" "$E2E_TMP/$2-version.png"
  poll 5 focus_on "$box"
  xdotool key Return
  "$X_CLOSE" "$win"
  exited_with $DIALOG_PID 5 0
}
# With the IPA fonts a Japanese locale shows the Japanese captions; where no
# installed font has their glyphs, the English ones, pixel for pixel as under
# an English locale (no rows of boxes).
check "the dialog opens under an English locale" shots en_US.UTF-8 en
check "... and under a Japanese one" shots ja_JP.UTF-8 ja
d=$(pixels_differing "$E2E_TMP/en-dialog.png" "$E2E_TMP/ja-dialog.png")
check "with Japanese fonts the Japanese dialog is not the English one ($d pixels differ)" test "$d" != 0
fonts_without_japanese
check "without Japanese fonts: the dialog opens under an English locale" shots en_US.UTF-8 en-nofont
check "... and under a Japanese one" shots ja_JP.UTF-8 ja-nofont
for part in dialog version; do
  d=$(pixels_differing "$E2E_TMP/en-nofont-$part.png" "$E2E_TMP/ja-nofont-$part.png")
  check "without Japanese fonts the Japanese locale's $part is the English one ($d pixels differ)" test "$d" = 0
done
unset FONTCONFIG_FILE
[ "$FAILURES" -ne 0 ] && [ -s "$E2E_TMP/lumaris.err" ] && { echo "the program said:"; cat "$E2E_TMP/lumaris.err"; }
finish
