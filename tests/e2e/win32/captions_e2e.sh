#!/usr/bin/env bash
# lumaris.scr's captions under Wine at 96, 120, 144 and 192 DPI, with the
# test machine's stand-ins for Windows' Japanese faces and with none, in an
# English and a Japanese Wine: every label holds its whole caption in the
# font it uses (measured inside the program's process), the version box's
# memo shows each of its four lines whole; an English Wine shows the English
# of po/en.po, a Japanese one the Japanese captions.
# Usage: captions_e2e.sh PATH/TO/lumaris.scr PATH/TO/probe.exe
# LUMARIS_WINE_SHOTS=DIR keeps the dialog and the version box at 96 and 144
# DPI with the stand-ins, in both languages (windows-dialog-en-144.png ...).
SCR=$1
PROBE=$2
source "$(dirname "$0")/../xvfb_lib.sh"
start_xvfb 1280x1024
source "$(dirname "$0")/wine_lib.sh"
new_prefix

# The text of a line of `probe texts`: what follows its seven numbers.
text_of() { awk '{t = $0; for (i = 1; i <= 7; i++) sub(/^[^ ]+ /, "", t); print t}'; }
# cut_labels FILE: the labels whose caption is wider or higher than their window.
cut_labels() { awk '$1 == "Static" && ($4 > $2 || $5 > $3)' "$1" | text_of | tr '\n' ';'; }
# memo_whole FILE: the memo shows its four lines, each whole, all of them in its height.
memo_whole() { awk '$1 == "Edit" {n++; if ($6 != 4 || $7 < 4 || $4 > $2) bad++} END {exit n != 1 || bad > 0}' "$1"; }
captions() { awk '$1 == "Static" || $1 == "Button"' "$1" | text_of; }
# The captions of a label, a group box, a check box, a radio button and a
# fixed label: Japanese and English (po/en.po).
pairs=("更新回数|Refresh rate" "停止動作|What stops the saver" "カモメが飛ぶ|Seagulls fly" "システム時刻|System time" "分 頃|min")
# shows_language FILE en|ja: the dialog's captions are all in that language.
shows_language() {
  local pair ja en
  for pair in "${pairs[@]}"; do
    ja=${pair%|*} en=${pair#*|}
    if [ "$2" = en ]; then
      captions "$1" | grep -qxF "$en" && ! captions "$1" | grep -qxF "$ja" || return 1
    else
      captions "$1" | grep -qxF "$ja" && ! captions "$1" | grep -qxF "$en" || return 1
    fi
  done
  # An English dialog has no caption with a character outside ASCII.
  [ "$2" = ja ] || ! captions "$1" | grep -qP '[^\x00-\x7F]'
}

for faces in stand-ins none; do
  [ "$faces" = none ] && no_stand_in_faces
  for dpi in 96 120 144 192; do
    set_dpi "$dpi"
    for language in en ja; do
      locale=en_US.UTF-8
      [ "$language" = ja ] && locale=ja_JP.UTF-8
      at="$dpi DPI, $faces, $language"
      { LANG=$locale LC_ALL=$locale open_dialog /c; } 2>/dev/null  # the shell has no such locale
      if [ -z "$WIN" ]; then
        fail "/c opens Lumaris Settings ($at)"
        continue
      fi
      rc=0
      wine "$PROBE" texts TLumarisSet 2>/dev/null | tr -d '\r' >"$E2E_TMP/dialog" || rc=$?
      if [ "$rc" = 4 ] || [ "$rc" = 5 ]; then
        echo "SKIP: this Wine does not run a hook's DLL in another process (probe texts: exit $rc), so fonts cannot be measured there"
        wineserver -k 2>/dev/null || true
        exit 77
      fi
      check "$at: every label of the dialog holds its whole caption (cut: $(cut_labels "$E2E_TMP/dialog"))" \
        test -n "$(captions "$E2E_TMP/dialog")" -a -z "$(cut_labels "$E2E_TMP/dialog")"
      check "$at: the dialog's captions are in its language" shows_language "$E2E_TMP/dialog" "$language"
      shot=""
      [ "$faces" = stand-ins ] && [ "$dpi" = 96 -o "$dpi" = 144 ] && shot=$language-$dpi
      [ -n "$shot" ] && import -window "$WIN" "$E2E_TMP/windows-dialog-$shot.png" 2>/dev/null
      xdotool key alt+v
      about=$(wait_for_window --name 'Version Information' 10) || about=""
      check "$at: Alt+V opens the version box" test -n "$about"
      sleep 0.5
      probe texts TAboutBox >"$E2E_TMP/about"
      check "$at: every label of the version box holds its whole caption (cut: $(cut_labels "$E2E_TMP/about"))" \
        test -n "$(captions "$E2E_TMP/about")" -a -z "$(cut_labels "$E2E_TMP/about")"
      check "$at: the memo shows its four lines whole ($(grep '^Edit' "$E2E_TMP/about"))" memo_whole "$E2E_TMP/about"
      [ -n "$shot" ] && [ -n "$about" ] && import -window "$about" "$E2E_TMP/windows-version-$shot.png" 2>/dev/null
      xdotool key Return
      sleep 0.5
      xdotool key Escape
      check "$at: Esc closes the dialog with exit code 0" exited_with "$DIALOG_PID" 10 0
    done
  done
done
if [ -n "${LUMARIS_WINE_SHOTS:-}" ]; then cp "$E2E_TMP"/windows-*.png "$LUMARIS_WINE_SHOTS"/ || true; fi
wineserver -k 2>/dev/null || true
finish
