#!/usr/bin/env bash
# lumaris.scr at 144 DPI (150 %) in a prefix of its own: the saver covers the
# whole screen at its physical size and paints what lumaris-snapshot renders
# at that size; the settings dialog and the version box are their 96-DPI
# design times 1.5 (client areas, every control's place and size, the fonts
# by the drop-down lists' heights),
# and WM_DPICHANGED scales the dialog to the new DPI and back.
# Usage: hidpi_e2e.sh PATH/TO/lumaris.scr PATH/TO/probe.exe PATH/TO/lumaris-snapshot
SCR=$1
PROBE=$2
SNAPSHOT=$3
source "$(dirname "$0")/../xvfb_lib.sh"
start_xvfb 1280x720
source "$(dirname "$0")/wine_lib.sh"
new_prefix 144

# The saver: the whole 1280x720 screen, the scene at that size.
set_value time 1
set_value hour 7
set_value speed 100
wine "$SCR" /s 2>/dev/null &
saver=$!
wait_found TLumarisWindow 20
state=$(probe window TLumarisWindow)
check "the saver is maximised, topmost and the whole 1280x720 screen ($state)" test "$state" = "zoomed=1 topmost=1 rect=0,0,1280,720"
wait_painted "$E2E_TMP/screen.png" 0,719
xdotool key q
check "a key ends it with exit code 0" exited_with $saver 10 0
XDG_CONFIG_HOME=$E2E_TMP/none "$SNAPSHOT" --size 1280x720 --time 07:00 --frames 3 --out "$E2E_TMP/snapshot.png"
# The sky with the sun, above the glints of the sea, pixel for pixel.
differing() {
  convert "$1" -crop "$3" +repage "$E2E_TMP/a.png" && convert "$2" -crop "$3" +repage "$E2E_TMP/b.png" &&
    compare -metric AE "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 || true
}
sky=$(differing "$E2E_TMP/screen.png" "$E2E_TMP/snapshot.png" 1280x455+0+0)
check "the sky equals the snapshot at 1280x720 ($sky pixels differ)" test "$sky" = 0

# children CLASS: each child window "class left,top,width,height text" in
# client coordinates, top to bottom.
children() {
  local origin
  origin=$(probe client "$1" | cut -d' ' -f1)
  probe children "$1" | awk -v o="$origin" '{split(o, c, ","); split($2, r, ",");
    $2 = (r[1] - c[1]) "," (r[2] - c[2]) "," (r[3] - r[1]) "," (r[4] - r[2]); print}'
}
# place FILE CLASS TEXT: the place of the child of that class and text.
place() { awk -v k="$2" -v t="$3" '$1 == k && $3 == t {print $2; exit}' "$1"; }
# at_scale BIG SMALL: every number of each line of BIG is 1.5 times the one
# of SMALL, within the one pixel by which scaling a place and its parent's
# one at a time may differ from scaling their sum. A drop-down list's height
# is not its own but its font's: grows_with_font checks it. A label (a
# Static with text) sizes itself to its caption in its font: its place alone
# is scaled (captions_e2e.sh checks its size).
at_scale() {
  paste -d'|' "$1" "$2" | awk -F'|' '{split($1, x, " "); split($2, y, " ");
    if (x[1] != y[1]) bad++;
    n++; split(x[2], a, ","); split(y[2], b, ",");
    last = x[1] == "ComboBox" ? 3 : x[1] == "Static" && x[3] != "" ? 2 : 4;
    for (i = 1; i <= last; i++) { d = a[i] - 1.5 * b[i]; if (d > 1 || d < -1) bad++ } }
    END {exit n == 0 || bad > 0}'
}
# grows_with_font BIG SMALL: the drop-down lists of BIG are at least 5
# pixels higher, as an 18-pixel font makes them (a 12-pixel one would not).
grows_with_font() {
  paste -d'|' "$1" "$2" | awk -F'|' '{split($1, x, " "); split($2, y, " "); if (x[1] != "ComboBox") next;
    n++; split(x[2], a, ","); split(y[2], b, ","); if (a[4] < b[4] + 5) bad++}
    END {exit n != 2 || bad > 0}'
}

open_dialog /c
check "/c opens Lumaris Settings" test -n "$WIN"
client=$(probe client TLumarisSet | cut -d' ' -f2)
check "at 144 DPI the dialog's client area is 645x549 ($client)" test "$client" = 645x549
children TLumarisSet >"$E2E_TMP/at144"
ok_button=$(place "$E2E_TMP/at144" Button '&OK')
check "OK (348,12; 75x25 at 96 DPI) is at 522,18; 113x38 ($ok_button)" test "$ok_button" = 522,18,113,38
import -window "${WIN:-root}" "$E2E_TMP/dialog144.png" 2>/dev/null

# Dragged to a 96-DPI monitor: the design as it is at 96 DPI; and back.
probe dpichanged TLumarisSet 96 430 366
client=$(probe client TLumarisSet | cut -d' ' -f2)
check "WM_DPICHANGED to 96 DPI: the client area is 430x366 ($client)" test "$client" = 430x366
children TLumarisSet >"$E2E_TMP/at96"
ok_button=$(place "$E2E_TMP/at96" Button '&OK')
check "OK is at 348,12; 75x25 again ($ok_button)" test "$ok_button" = 348,12,75,25
check "at 144 DPI each of the $(wc -l <"$E2E_TMP/at96") controls is at 1.5 times its 96-DPI place and size" \
  at_scale "$E2E_TMP/at144" "$E2E_TMP/at96"
check "the two drop-down lists are as high as an 18-pixel font makes them ($(grep ComboBox "$E2E_TMP/at144" | head -1 | cut -d' ' -f2))" \
  grows_with_font "$E2E_TMP/at144" "$E2E_TMP/at96"
probe dpichanged TLumarisSet 144 645 549
children TLumarisSet >"$E2E_TMP/again144"
check "WM_DPICHANGED back to 144 DPI: every control where it was at 144" cmp -s "$E2E_TMP/at144" "$E2E_TMP/again144"

# The version box, opened at 144 DPI by its button at 1.5 times its place.
click 577 138
about=$(wait_for_window --name 'Version Information' 10) || about=""
check "Version opens Version Information" test -n "$about"
client=$(probe client TAboutBox | cut -d' ' -f2)
check "the version box's client area is 447x276 ($client)" test "$client" = 447x276
children TAboutBox >"$E2E_TMP/about144"
ok_button=$(place "$E2E_TMP/about144" Button OK)
check "its OK (111,152; 75x25 at 96 DPI) is at 167,228; 113x38 ($ok_button)" test "$ok_button" = 167,228,113,38
[ -n "$about" ] && import -window "$about" "$E2E_TMP/version144.png" 2>/dev/null
# Image1 (4,4; 65x49 in Panel2 at 212,12) lies at 324,24; 98x74 and its
# picture fills it: its last pixel is the picture's (the sea's teal).
corner=$(pixels "$E2E_TMP/version144.png" 1x1+421+97 2>/dev/null)
check "the picture fills its scaled image ($corner at 421,97)" test "$corner" = "#008080"
xdotool key Return
gone() { ! found TAboutBox; }
check "Enter closes the version box" poll 10 gone
xdotool key Escape
check "Esc closes the dialog with exit code 0" exited_with $DIALOG_PID 10 0
# LUMARIS_WINE_SHOTS=DIR keeps the screenshots at 144 DPI.
if [ -n "${LUMARIS_WINE_SHOTS:-}" ]; then cp "$E2E_TMP"/dialog144.png "$E2E_TMP"/version144.png "$LUMARIS_WINE_SHOTS"/ || true; fi
wineserver -k 2>/dev/null || true
finish
