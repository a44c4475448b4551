#!/usr/bin/env bash
# The settings dialog and version box of the real program under an Xvfb of
# its own: window and client size, storing a fixed time by mouse and by
# keyboard, Esc storing nothing, the version box, exit code 0 after OK,
# Cancel and the close box, the error box of an OK that cannot store, root
# in another user's home leaving the toolkit's files there alone, and English
# captions for a Japanese locale where no font has the Japanese glyphs.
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
# OK where the settings cannot be written: the error box, the dialog stays
# with the user's choice and the stored file stays whole; once the place is
# writable again, OK stores that choice. As root (who writes whatever the
# permissions) the place is a small tmpfs of the case's own, or where none can
# be mounted, a folder of the user nobody's, whose identity root then takes.
trap 'umount -l "$E2E_TMP"/unwritable-* 2>/dev/null || true; e2e_cleanup' EXIT
MOUNTED=0
read_only() {
  if [ "$MOUNTED" = 1 ]; then mount -o "remount,$1" "$XDG_CONFIG_HOME"
  else chmod "$([ "$1" = ro ] && echo 0555 || echo 0755)" "$XDG_CONFIG_HOME/lumaris"; fi
}
full_disk() {
  if [ "$1" = on ]; then dd if=/dev/zero of="$XDG_CONFIG_HOME/filler" bs=4k 2>/dev/null || true
  else rm -f "$XDG_CONFIG_HOME/filler"; fi
}
unwritable() {  # unwritable WHAT SWITCH ON OFF
  local what=$1 on=$3 off=$4
  MOUNTED=0
  fresh_settings "unwritable-$2"
  if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k,mode=0755 tmpfs "$XDG_CONFIG_HOME" 2>/dev/null; then
    MOUNTED=1
  elif [ "$2" = full_disk ]; then
    echo "SKIP: $what: needs a small tmpfs (root, allowed to mount one)"; return
  elif [ "$(id -u)" -eq 0 ]; then
    chmod 0711 "$E2E_TMP"
    chown nobody: "$XDG_CONFIG_HOME"
  fi
  open_dialog /c
  xdotool key Escape                  # the reading wrote the defaults
  exited_with $DIALOG_PID 5 0
  "$2" "$on"
  local before
  before=$(md5sum < "$(settings_file)")
  open_dialog /c
  click 16 309                        # seagulls on
  xdotool mousemove $((X + 385)) $((Y + 24)) click 1   # OK
  local box
  box=$(wait_for_window --name Error 5) || box=""
  check "$what: OK shows the error box" test -n "$box"
  check "$what: the dialog stays open" exited_with $DIALOG_PID 0 running
  check "$what: the stored file is as it was" test "$(md5sum < "$(settings_file)")" = "$before"
  if [ -n "$box" ]; then
    poll 5 focus_on "$box"
    xdotool key Return
    box_gone() { [ -z "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null)" ]; }
    check "$what: Enter closes the error box" poll 5 box_gone
  fi
  "$2" "$off"
  poll 5 focus_on "$WIN" || true
  xdotool mousemove $((X + 385)) $((Y + 24)) click 1   # OK again
  check "$what: OK again, once writable, exits 0" exited_with $DIALOG_PID 5 0
  check "$what: and stores the seagulls kept in the dialog" stored seagull 00000001
  [ "$MOUNTED" = 1 ] && umount "$XDG_CONFIG_HOME"
  return 0
}
unwritable "a read-only settings folder" read_only ro rw
unwritable "a full file system" full_disk on off

# As root in a home that belongs to someone else (sudo leaves HOME), the
# toolkit's own files there are used as the home's owner: a link planted as
# ~/.fltk or as its options file leads nowhere root alone may write, and
# nothing root-owned is left in the home (with no link either).
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: root in another user's home: needs root"
else
  chmod 0711 "$E2E_TMP"               # the user may pass through to the home
  for plant in no folder file; do
    home="$E2E_TMP/home-$plant" secret="$E2E_TMP/secret-$plant" rootfile="$E2E_TMP/rootfile-$plant"
    mkdir -p "$home" "$secret"
    chmod 0700 "$secret"
    echo "root's own" >"$rootfile"
    if [ $plant = folder ]; then
      ln -s "$secret" "$home/.fltk"
    elif [ $plant = file ]; then
      mkdir -p "$home/.fltk/fltk.org"
      ln -s "$rootfile" "$home/.fltk/fltk.org/fltk.prefs"
    fi
    chown -hR nobody: "$home"
    XDG_CONFIG_HOME="" HOME="$home" open_dialog /c
    check "root in a user's home ($plant link): the dialog opens" test -n "$WIN"
    xdotool mousemove $((X + 385)) $((Y + 58)) click 1   # Cancel
    check "root in a user's home ($plant link): Cancel exits 0" exited_with $DIALOG_PID 5 0
    check "root in a user's home ($plant link): root's folder stays empty" test -z "$(ls -A "$secret")"
    check "root in a user's home ($plant link): root's file stays as it was" test "$(cat "$rootfile")" = "root's own"
    SEEN=$(find "$home" -user root | head -n3 | tr '\n' ' ')
    check "root in a user's home ($plant link): nothing root-owned is left there" test -z "$SEEN"
    check "root in a user's home ($plant link): the settings are the user's" \
      test "$(stat -c %U "$home/.config/lumaris/registry.reg" 2>/dev/null)" = nobody
  done
fi

[ "$FAILURES" -ne 0 ] && [ -s "$E2E_TMP/lumaris.err" ] && { echo "the program said:"; cat "$E2E_TMP/lumaris.err"; }
finish
