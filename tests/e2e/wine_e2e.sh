#!/usr/bin/env bash
# The real lumaris.scr under Wine on an Xvfb of its own, in a fresh prefix:
# the module is a 32-bit GUI PE with system imports only; /s writes every
# default to the registry, opens one TLumarisWindow over the screen and paints
# what lumaris-snapshot renders; the single-instance rule and the modes that
# open nothing; the stop rules, also after a registry error; the dialog and the version box: their window
# states, places, stacking and focus as Win32 reports them (the probe).
# Usage: wine_e2e.sh PATH/TO/lumaris.scr PATH/TO/probe.exe PATH/TO/lumaris-snapshot
SCR=$1
PROBE=$2
SNAPSHOT=$3
source "$(dirname "$0")/xvfb_lib.sh"

check "lumaris.scr is a PE32 GUI module for Intel 80386" bash -c "file '$SCR' | grep -Eq 'PE32 executable.*\\(GUI\\).*Intel (80386|i386)'"
imports=$(i686-w64-mingw32-objdump -p "$SCR" | awk '/DLL Name:/{print toupper($3)}' | sort -u | tr '\n' ' ')
check "it imports system DLLs only ($imports)" bash -c "! grep -qvE '^(ADVAPI32|GDI32|KERNEL32|MSVCRT|SHELL32|USER32|COMCTL32)\.DLL$' <<<'$(tr ' ' '\n' <<<"$imports" | sed '/^$/d')'"

start_xvfb 1024x768
source "$(dirname "$0")/win32/wine_lib.sh"
new_prefix

start_saver() {
  wine "$SCR" /s 2>/dev/null &
  SAVER_PID=$!
  wait_found TLumarisWindow 20
  SAVER_WIN=$(wait_for_window --name LumarisWindow 5) || SAVER_WIN=""
  sleep 1
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=' | sed 's/^/POINTER_/')"
}

start_saver
check "/s opens a window of class TLumarisWindow (FindWindowA inside Wine)" found TLumarisWindow
check "one window named LumarisWindow on the X screen" test "$(xdotool search --onlyvisible --name '^LumarisWindow$' | wc -l)" = 1
geometry=$(xwininfo -id "${SAVER_WIN:-0}" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y","w","h}')
check "it covers the 1024x768 screen ($geometry)" test "$geometry" = "0,0,1024,768"
state=$(probe window TLumarisWindow)
check "Win32: it is maximised, topmost and the whole screen ($state)" test "$state" = "zoomed=1 topmost=1 rect=0,0,1024,768"
expected=$(first_run_dwords | awk '{ print $1, "REG_DWORD", $2 }' | sort)
check "HKCU\\Software\\Corvanta\\lumaris holds every default" test "$(values)" = "$expected"
wine "$SCR" /s 2>/dev/null &
second=$!
check "a second /s exits 0 at once" exited_with $second 10 0
xdotool key a
check "a key press ends the saver with exit code 0" exited_with $SAVER_PID 10 0
check "the window is gone" bash -c "! wine '$PROBE' find TLumarisWindow 2>/dev/null"

# Savers started at once: exactly one shows its window, every other ends with 0.
pids=()
for _ in $(seq 20); do wine "$SCR" /s 2>/dev/null & pids+=($!); done
wait_found TLumarisWindow 30
one_left "${pids[@]}"
count=$(probe count TLumarisWindow)
check "of 20 savers started at once one shows a window ($count) and 19 end with 0 ($OTHERS_OK)" test "$count" = 1 -a "$OTHERS_OK" = 19
xdotool key a
for pid in "${pids[@]}"; do wait_exit "$pid" 10; done
check "a key ends the one left" bash -c "! wine '$PROBE' find TLumarisWindow 2>/dev/null"

for args in "/p 1234" "/a" "x"; do
  # shellcheck disable=SC2086
  wine "$SCR" $args 2>/dev/null &
  pid=$!
  check "'$args' exits 0 at once" exited_with $pid 10 0
  check "'$args' opened no window" bash -c "! wine '$PROBE' find TLumarisWindow 2>/dev/null"
done

start_saver
xdotool mousemove $((POINTER_X - 50)) "$POINTER_Y"
sleep 1
check "a jump of 50 px does not end the saver" exited_with $SAVER_PID 0 running
xdotool mousemove $((POINTER_X + 1)) "$POINTER_Y"
check "a jump of 51 px ends it with exit code 0" exited_with $SAVER_PID 10 0
start_saver
xdotool click 1
check "a click ends it with exit code 0" exited_with $SAVER_PID 10 0

# A fixed time stored first: the screen shows the snapshot's deterministic pixels.
wine reg add "$KEY" /v time /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$KEY" /v hour /t REG_DWORD /d 7 /f >/dev/null 2>&1
wine reg add "$KEY" /v speed /t REG_DWORD /d 100 /f >/dev/null 2>&1
start_saver
wait_painted "$E2E_TMP/screen.png" 0,767
xdotool key q
wait_exit $SAVER_PID 10
XDG_CONFIG_HOME=$E2E_TMP/none "$SNAPSHOT" --size 1024x768 --time 07:00 --frames 3 --out "$E2E_TMP/snapshot.png"
for crop in 1x487+0+0 3x3+89+380; do
  check "the screen equals the snapshot at $crop" test "$(pixels "$E2E_TMP/screen.png" "$crop")" = "$(pixels "$E2E_TMP/snapshot.png" "$crop")"
done

# Noon with seagulls, 3 s at 10 frames a second, shown a changed part at a
# time: no more seagulls and glints on the screen than one frame has.
wine reg add "$KEY" /v hour /t REG_DWORD /d 12 /f >/dev/null 2>&1
wine reg add "$KEY" /v seagull /t REG_DWORD /d 1 /f >/dev/null 2>&1
start_saver
sleep 3
import -window root "$E2E_TMP/gulls.png"
xdotool key q
wait_exit $SAVER_PID 10
XDG_CONFIG_HOME=$E2E_TMP/none "$SNAPSHOT" --size 1024x768 --time 12:00 --set seagull=1 --frames 30 --out "$E2E_TMP/snap-gulls.png"
check_one_frame_of_moving_parts "the screen" "$E2E_TMP/gulls.png" "$E2E_TMP/snap-gulls.png"
wine reg add "$KEY" /v seagull /t REG_DWORD /d 0 /f >/dev/null 2>&1

# A value of another type or size reads as missing and gets its default back.
wine reg add "$KEY" /v hour /t REG_BINARY /d 0700000000000000 /f >/dev/null 2>&1
start_saver
xdotool key q
wait_exit $SAVER_PID 10
check "an 8-byte hour is replaced by the DWORD default" bash -c "$(declare -f values); KEY='$KEY'; values | grep -qx 'hour REG_DWORD 0x0'"

# The settings dialog and the version box.
default_at=$(probe defaultpos 430 366)
open_dialog /c
check "/c opens Lumaris Settings" test -n "$WIN"
dialog_at=$(probe window TLumarisSet | sed -E 's/.*rect=(-?[0-9]+),(-?[0-9]+),.*/\1,\2/')
check "Win32: it stands where CW_USEDEFAULT puts a window ($dialog_at; default $default_at)" test "$dialog_at" = "$default_at"
size=$(xwininfo -id "${WIN:-0}" 2>/dev/null | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w"x"h}')
check "its client area is 430x366 ($size)" test "$size" = 430x366
import -window "${WIN:-root}" "$E2E_TMP/dialog.png" 2>/dev/null
before=$(values)
click 16 309                  # seagulls on
xdotool key Escape
check "Esc closes the dialog with exit code 0" exited_with $DIALOG_PID 10 0
check "Esc stored nothing" test "$(values)" = "$before"

open_dialog /c
click 16 309                  # seagulls on
click 385 24                  # OK
check "OK closes the dialog with exit code 0" exited_with $DIALOG_PID 10 0
check "OK stored the seagulls" bash -c "$(declare -f values); KEY='$KEY'; values | grep -qx 'seagull REG_DWORD 0x1'"

open_dialog /c
click 16 329                  # still stars on
xdotool key alt+o             # &OK by its accelerator
check "Alt+O presses OK" exited_with $DIALOG_PID 10 0
check "it stored still stars" bash -c "$(declare -f values); KEY='$KEY'; values | grep -qx 'dontmovestar REG_DWORD 0x1'"

open_dialog /c
click 385 92                  # Version
about=$(wait_for_window --name 'Version Information' 10) || about=""
check "Version opens Version Information" test -n "$about"
[ -n "$about" ] && import -window "$about" "$E2E_TMP/version.png" 2>/dev/null
# Panel2 (client 212,12; 73x57) lies above the labels beside it: its left
# bevel column is one colour from its top row to the row above its bottom.
bevel=$(pixels "$E2E_TMP/version.png" 1x56+212+12 2>/dev/null | sort -u | wc -l)
check "no label paints over Panel2's left bevel ($bevel colour(s) in its column)" test "$bevel" = 1
# Top to bottom: Memo1 (the Edit) and Panel2 (the 73-pixel-wide Static) come
# before the first label (a Static with text).
probe children TAboutBox >"$E2E_TMP/children"
above_labels() {
  awk '{split($2, r, ","); w = r[3] - r[1]}
       $1 == "Static" && NF > 2 && !label {label = NR}
       $1 == "Edit" {memo = NR} $1 == "Static" && w == 73 {panel = NR}
       END {exit !(memo && panel && label && memo < label && panel < label)}' "$E2E_TMP/children"
}
check "Win32: Memo1 and Panel2 lie above the labels" above_labels
[ -n "$about" ] && xdotool windowfocus "$about" 2>/dev/null && xdotool key alt+F4
gone() { ! found TAboutBox; }
check "Alt+F4 closes the version box" poll 10 gone
focus_back() { probe focus | grep -q '^Button .* &Version$'; }
check "the focus is back on the Version button ($(probe focus))" poll 5 focus_back
# Opened by its accelerator while another control has the focus: the
# accelerator focuses Version, which opens the box and gets the focus back
# when Enter closes it.
click 16 309                  # the seagull box takes the focus (never stored: Alt+F4 below)
not_version() { ! focus_back && probe focus | grep -q '^Button '; }
check "clicked, the seagull box has the focus ($(probe focus))" not_version
xdotool key alt+v
opened() { found TAboutBox; }
poll 10 opened
xdotool key Return
poll 10 gone
check "Alt+V, then Enter: the focus is back on the Version button ($(probe focus))" poll 5 focus_back
xdotool key alt+space
menu_open() { probe menu; }
check "Alt+Space opens the dialog's system menu" poll 5 menu_open
xdotool key Escape
menu_closed() { ! probe menu; }
poll 5 menu_closed
xdotool key alt+F4
check "Alt+F4 closes the dialog with exit code 0" exited_with $DIALOG_PID 10 0

# With every stop rule off, Alt+F4 still closes the saver.
for rule in stopkey stopmove stopclick; do wine reg add "$KEY" /v $rule /t REG_DWORD /d 0 /f >/dev/null 2>&1; done
start_saver
xdotool key a
check "with every stop rule off a key leaves the saver running" exited_with $SAVER_PID 1 running
xdotool key alt+F4
check "Alt+F4 ends it with exit code 0" exited_with $SAVER_PID 10 0
# A key that cannot be opened: under a volatile HKCU\Software\Corvanta no
# non-volatile key can be made. After the error box the saver runs with the
# default stop rules, and a key ends it.
wine reg delete 'HKCU\Software\Corvanta' /f >/dev/null 2>&1
wine "$PROBE" volatile 'Software\Corvanta' 120 >"$E2E_TMP/volatile" 2>/dev/null &
holder=$!
volatile_made() { grep -q created "$E2E_TMP/volatile"; }
poll 20 volatile_made
wine "$SCR" /s 2>/dev/null &
SAVER_PID=$!
box=$(wait_for_window --name Error 20) || box=""
check "with the key unopenable /s shows the registry error box" test -n "$box"
[ -n "$box" ] && xdotool windowfocus "$box" 2>/dev/null
xdotool key Return
check "then opens its window" wait_found TLumarisWindow 20
sleep 1
xdotool key a
check "and a key ends it with exit code 0" exited_with $SAVER_PID 10 0
kill "$holder" 2>/dev/null || true
# LUMARIS_WINE_SHOTS=DIR keeps the screenshots of the dialog and the version box.
if [ -n "${LUMARIS_WINE_SHOTS:-}" ]; then cp "$E2E_TMP/dialog.png" "$E2E_TMP/version.png" "$LUMARIS_WINE_SHOTS"/ || true; fi
wineserver -k 2>/dev/null || true
finish
