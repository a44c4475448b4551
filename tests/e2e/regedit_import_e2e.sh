#!/usr/bin/env bash
# A settings file whose last line, after our key, opens another key and ends
# in a lone CR: after the saver's reading has written the values it missed,
# Wine's regedit imports the file and finds every value under our key and none
# under the other one, as this program reads it.
# Usage: regedit_import_e2e.sh PATH/TO/lumaris
LUMARIS=$1
source "$(dirname "$0")/xvfb_lib.sh"
if ! command -v wine >/dev/null; then
  echo "SKIP: wine is not installed"
  exit 77
fi
start_xvfb 640x480
fresh_settings lone-cr
mkdir -p "$XDG_CONFIG_HOME/lumaris"
file=$(settings_file)
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"speed"=dword:00000064\r\n[HKEY_CURRENT_USER\\Software\\Other]\r' >"$file"
"$LUMARIS" /s 2>"$E2E_TMP/stderr" &
pid=$!
saver_shown() { wait_for_window TLumarisWindow 10 >/dev/null; }
check "the saver opens on the file" saver_shown
xdotool key a
check "a key ends it with 0" exited_with "$pid" 5 0
check "the reading wrote the values it missed" test "$(grep -c '=dword:' "$file")" = "$(first_run_values | wc -l)"

export WINEPREFIX=$E2E_TMP/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
wine regedit /S "$(winepath -w "$file")" 2>/dev/null
query() { wine reg query "$1" 2>/dev/null | tr -d '\r' | awk 'NF == 3 {print $1 "=" $3}' | sort | tr '\n' ' '; }
ours=$(query 'HKCU\Software\Corvanta\lumaris')
expected=$(first_run_dwords | awk '$1 == "speed" { $2 = "0x64" } { print $1 "=" $2 }' | sort | tr '\n' ' ')
check "regedit finds every value under our key, speed as it was ($ours)" test "$ours" = "$expected"
imported() { wine reg query 'HKCU\Software\Other' >/dev/null 2>&1; }
check "the key the last line opens was imported" imported
other=$(query 'HKCU\Software\Other')
check "and holds none of them (${other:-nothing})" test -z "$other"
wineserver -k 2>/dev/null || true
finish
