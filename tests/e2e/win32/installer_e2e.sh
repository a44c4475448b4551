#!/usr/bin/env bash
# The Windows package under Wine, in a fresh prefix: the silent installer puts
# lumaris.scr into the system folder and its entry under Add or Remove
# Programs (for all users; /CurrentUser into the user's programs folder and
# entries, asking for no elevation); /SETDEFAULT makes it the current screen
# saver and switches screen saving on, with a timeout where none is set; the
# installed module runs /s and /c; the silent uninstaller leaves no file and
# no key of ours, puts back "(None)" only where Lumaris was the current saver.
# The zip holds the module and its text.
# Usage: installer_e2e.sh SETUP.exe WINDOWS.zip PATH/TO/lumaris.scr PATH/TO/probe.exe
SETUP=$1
ZIP=$2
BUILT=$3
PROBE=$4
VERSION=$(basename "$SETUP" | sed -E 's/^lumaris-(.*)-setup\.exe$/\1/')
source "$(dirname "$0")/../xvfb_lib.sh"
start_xvfb 1024x768
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/icon_lib.sh"
new_prefix

check "the zip holds lumaris.scr and README.txt" test "$(unzip -Z1 "$ZIP" | sort | tr '\n' ' ')" = "README.txt lumaris.scr "
check "its lumaris.scr is the built one" bash -c "unzip -p '$ZIP' lumaris.scr | cmp -s - '$BUILT'"

SYSTEM=$WINEPREFIX/drive_c/windows/system32
INSTDIR="$WINEPREFIX/drive_c/Program Files/Lumaris"
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaris'
DESKTOP='HKCU\Control Panel\Desktop'
# entry NAME: the uninstall entry's value, or nothing.
entry() { wine reg query "$UNINSTALL" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n {$1 = $2 = ""; sub(/^ +/, ""); print}'; }
current_saver() { wine reg query "$DESKTOP" /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | awk '$1 == "SCRNSAVE.EXE" {print $3}'; }
install() { wine "$SETUP" "$@" 2>/dev/null; wineserver -w; }
uninstall() { wine "C:\\Program Files\\Lumaris\\uninstall.exe" /S 2>/dev/null; wineserver -w; }
no_trace() {  # what is left of ours, one word each; nothing when clean
  [ -e "$SYSTEM/lumaris.scr" ] && echo "$SYSTEM/lumaris.scr"
  [ -e "$INSTDIR" ] && echo "$INSTDIR"
  wine reg query "$UNINSTALL" >/dev/null 2>&1 && echo "$UNINSTALL"
  wine reg query 'HKCU\Software\Corvanta' >/dev/null 2>&1 && echo 'HKCU\Software\Corvanta'
  true
}

install /S
check "/S puts lumaris.scr into the system folder" cmp -s "$SYSTEM/lumaris.scr" "$BUILT"
check "and the uninstaller into Program Files\\Lumaris" test -f "$INSTDIR/uninstall.exe"
# The installer, the uninstaller and the uninstall entry (the module's) show
# the same icon, every image 32-bit with alpha.
for pe in "$SETUP" "$INSTDIR/uninstall.exe" "$SYSTEM/lumaris.scr"; do
  formats=$(icon_images "$pe")
  check "$(basename "$pe"): its icon's images are 32-bit bitmaps and an RGBA PNG of 256 ($formats)" \
    test "$formats" = "bmp32 bmp32 bmp32 bmp32 png-256x256-RGBA "
done
for pair in "DisplayName=Lumaris ScreenSaver" "DisplayVersion=@VERSION@" "Publisher=Corvanta" \
            'DisplayIcon=C:\windows\system32\lumaris.scr,0' 'UninstallString="C:\Program Files\Lumaris\uninstall.exe"'; do
  name=${pair%%=*} want=${pair#*=}
  [ "$want" = @VERSION@ ] && want=$VERSION
  got=$(entry "$name")
  check "Add or Remove Programs: $name is $want ($got)" test "$got" = "$want"
done
size=$(entry EstimatedSize)
check "and EstimatedSize is the module's size in KiB at least ($size)" \
  test "$((size))" -ge "$(($(stat -c %s "$BUILT") / 1024))"
check "a silent install without /SETDEFAULT leaves the current saver alone ($(current_saver))" test -z "$(current_saver)"

level=$(wrestool -x --raw --type=24 "$SETUP" 2>/dev/null | grep -o 'level="[A-Za-z]*"' || true)
check "the installer asks for elevation only where the user may have it ($level)" test "$level" = 'level="highestAvailable"'

# A desk with screen saving off and no timeout, as Windows 10 and 11 start.
wine reg add "$DESKTOP" /v ScreenSaveActive /t REG_SZ /d 0 /f >/dev/null 2>&1
wine reg delete "$DESKTOP" /v ScreenSaveTimeOut /f >/dev/null 2>&1 || true
state=$(probe screensaver)
check "before: screen saving is off ($state)" grep -q '^active=0 ' <<<"$state"
install /S /SETDEFAULT
saver=$(current_saver)
check "/SETDEFAULT makes it the current saver ($saver)" test "$saver" = 'C:\windows\system32\lumaris.scr'
state=$(probe screensaver)
check "and switches screen saving on with a timeout of 600 s ($state)" test "$state" = "active=1 timeout=600"

# The installed module: /s until a key, /c until Esc.
wine 'C:\windows\system32\lumaris.scr' /s 2>/dev/null &
pid=$!
check "the installed lumaris.scr /s opens the saver" wait_found TLumarisWindow 20
sleep 1
xdotool key a
check "a key ends it with exit code 0" exited_with $pid 10 0
wine 'C:\windows\system32\lumaris.scr' /c 2>/dev/null &
pid=$!
win=$(wait_for_window --name 'Lumaris Settings' 20) || win=""
check "the installed lumaris.scr /c opens Lumaris Settings" test -n "$win"
[ -n "$win" ] && xdotool windowfocus "$win" 2>/dev/null
sleep 1
xdotool key Escape
check "Esc closes it with exit code 0" exited_with $pid 10 0
check "the saver wrote its settings" bash -c "wine reg query 'HKCU\\Software\\Corvanta\\lumaris' >/dev/null 2>&1"

uninstall
check "the silent uninstall leaves no file and no key of ours ($(no_trace | tr '\n' ' '))" test -z "$(no_trace)"
check "and unsets the current saver, which was Lumaris ($(current_saver))" test -z "$(current_saver)"
check "and switches screen saving off, as \"(None)\" is ($(probe screensaver))" grep -q '^active=0 ' <<<"$(probe screensaver)"

# A timeout the user has is kept.
wine reg add "$DESKTOP" /v ScreenSaveTimeOut /t REG_SZ /d 120 /f >/dev/null 2>&1
install /S /SETDEFAULT
check "/SETDEFAULT keeps the user's timeout ($(probe screensaver))" test "$(probe screensaver)" = "active=1 timeout=120"

# Another current saver is left as it is.
wine reg add "$DESKTOP" /v SCRNSAVE.EXE /t REG_SZ /d 'C:\windows\system32\other.scr' /f >/dev/null 2>&1
uninstall
check "the uninstall leaves another current saver set ($(current_saver))" test "$(current_saver)" = 'C:\windows\system32\other.scr'
check "and no trace of ours ($(no_trace | tr '\n' ' '))" test -z "$(no_trace)"
check "and screen saving on ($(probe screensaver))" grep -q '^active=1 ' <<<"$(probe screensaver)"

# For the current user alone: the module and the uninstaller in the user's
# programs folder, the entry in HKCU, SCRNSAVE.EXE naming the module.
wine reg add "$DESKTOP" /v ScreenSaveActive /t REG_SZ /d 0 /f >/dev/null 2>&1
wine reg delete "$DESKTOP" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
install /S /CurrentUser /SETDEFAULT
saver=$(current_saver)
check "/CurrentUser /SETDEFAULT names the module in the user's programs folder ($saver)" \
  grep -qxE 'C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Lumaris\\lumaris\.scr' <<<"$saver"
user_scr=$(winepath -u "$saver" 2>/dev/null)
check "which is the built one" cmp -s "$user_scr" "$BUILT"
check "and switches screen saving on ($(probe screensaver))" grep -q '^active=1 ' <<<"$(probe screensaver)"
USER_UNINSTALL=${UNINSTALL/HKLM/HKCU}
check "its entry is the user's, not the machine's" \
  bash -c "wine reg query '$USER_UNINSTALL' >/dev/null 2>&1 && ! wine reg query '$UNINSTALL' >/dev/null 2>&1"
check "nothing went into the system folder" test ! -e "$SYSTEM/lumaris.scr"
wine "${saver%\\*}\\uninstall.exe" /S 2>/dev/null
wineserver -w
check "its uninstaller leaves no file and no key of ours ($(no_trace | tr '\n' ' ') $(ls "$(dirname "$user_scr")" 2>/dev/null))" \
  bash -c "test -z '$(no_trace)' && test ! -e '$(dirname "$user_scr")' && ! wine reg query '$USER_UNINSTALL' >/dev/null 2>&1"
check "and unsets the current saver ($(current_saver))" test -z "$(current_saver)"
wineserver -k 2>/dev/null || true
finish
