# What the Wine tests share: a fresh 32-bit prefix of their own on the X
# display there is, the test machine's Japanese faces for Windows' own, and
# ways to ask Win32 (the probe) and the registry from inside Wine.
# Needs PROBE set; source after xvfb_lib.sh and start_xvfb.
export WINEPREFIX=$E2E_TMP/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
KEY='HKCU\Software\Corvanta\lumaris'

# new_prefix [DPI]: makes the prefix, at that DPI (96 unless given).
new_prefix() {
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # The test machine's proportional Japanese faces stand in for Windows' own.
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"ＭＳ Ｐ明朝"="IPAPMincho"\r\n' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$E2E_TMP/fonts.reg"
  wine regedit /S "$(winepath -w "$E2E_TMP/fonts.reg")" 2>/dev/null
  if [ -n "${1:-}" ]; then set_dpi "$1"; else restart_wine; fi
}

# restart_wine: a new session, which reads the prefix's settings anew.
restart_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

# set_dpi DPI: the prefix's DPI, from the next session on.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  restart_wine
}

# no_stand_in_faces: Windows' Japanese faces have no stand-ins any more, from
# the next session on (the system picks a face of its own for them).
no_stand_in_faces() {
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n"ＭＳ Ｐゴシック"=-\r\n"ＭＳ Ｐ明朝"=-\r\n' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$E2E_TMP/no-fonts.reg"
  wine regedit /S "$(winepath -w "$E2E_TMP/no-fonts.reg")" 2>/dev/null
  restart_wine
}

values() { wine reg query "$KEY" 2>/dev/null | tr -d '\r' | awk 'NF == 3 {print $1, $2, $3}' | sort; }
set_value() { wine reg add "$KEY" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1; }
probe() { wine "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
found() { wine "$PROBE" find "$1" 2>/dev/null; }
# pixels FILE GEOMETRY: the colours of a crop, one per line.
pixels() { convert "$1" -crop "$2" +repage txt:- | tail -n +2 | awk '{print $3}'; }
wait_found() {  # wait_found CLASS SECONDS
  for _ in $(seq $(($2 * 4))); do found "$1" && return 0; sleep 0.25; done
  return 1
}
# wait_painted FILE X,Y: a screenshot once that pixel is no longer black.
wait_painted() {
  local at=$2
  for _ in $(seq 40); do
    import -window root "$1"
    [ "$(pixels "$1" "1x1+${at%,*}+${at#*,}")" != "#000000" ] && break
    sleep 0.25
  done
  sleep 0.5
  import -window root "$1"
}
# open_dialog ARGS...: starts lumaris.scr with them and waits for the settings
# dialog: DIALOG_PID, its X window WIN and its place X, Y.
open_dialog() {
  wine "$SCR" "$@" 2>/dev/null &
  DIALOG_PID=$!
  WIN=$(wait_for_window --name 'Lumaris Settings' 20) || WIN=""
  X=0 Y=0
  [ -n "$WIN" ] && eval "$(xdotool getwindowgeometry --shell "$WIN" | grep -E '^(X|Y)=')"
  sleep 1
  [ -n "$WIN" ] && xdotool windowfocus "$WIN" 2>/dev/null
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.5; }
