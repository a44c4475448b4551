#!/usr/bin/env bash
# A FIFO, a directory or a link to /dev/zero in place of the settings file: the
# saver and the dialog show the registry error box at once (they never hang on
# the file), and the thing in its place is left as it was; a key ends the
# saver that runs on with the default settings. Another user's lock on the
# settings folder stops nothing.
# Usage: hostile_settings_e2e.sh PATH/TO/lumaris
LUMARIS=$1
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb 800x600

for kind in fifo directory devzero; do
  for mode in /s /c; do
    fresh_settings "$kind-${mode#/}"
    mkdir -p "$XDG_CONFIG_HOME/lumaris"
    file=$(settings_file)
    case $kind in
      fifo) mkfifo "$file"; expect="fifo" ;;
      directory) mkdir "$file"; expect="directory" ;;
      devzero) ln -s /dev/zero "$file"; expect="symbolic link" ;;
    esac
    "$LUMARIS" "$mode" 2>"$E2E_TMP/stderr" &
    pid=$!
    check "$mode with a $kind as the settings file shows the error box within 5 s" wait_for_window --name Error 5
    check "the $kind is left as it was" bash -c "stat -c %F '$file' | grep -q '^$expect'"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
done

# The saver that could not read its settings runs with the default stop
# rules: after the error box a key ends it, also under a window manager.
start_window_manager openbox
fresh_settings unreadable
mkdir -p "$XDG_CONFIG_HOME/lumaris"
mkfifo "$(settings_file)"
"$LUMARIS" /s 2>"$E2E_TMP/stderr" &
pid=$!
box=$(wait_for_window --name Error 5) || box=""
[ -n "$box" ] && xdotool windowfocus "$box" 2>/dev/null; xdotool key Return
saver_shown() { wait_for_window TLumarisWindow 5 >/dev/null; }
check "after the error box the saver opens its window" saver_shown
sleep 0.5
xdotool key a
check "a key ends it with 0" exited_with "$pid" 5 0
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# Another user who may read the settings folder (0755, as mkdir -p makes it)
# and holds a lock on it, trying the lock file too: the saver starts on its
# settings at once, without an error box.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: another user's lock on the settings folder: needs root"
else
  fresh_settings other-users-lock
  folder="$XDG_CONFIG_HOME/lumaris"
  mkdir -p "$folder"
  chmod 0755 "$E2E_TMP" "$XDG_CONFIG_HOME" "$folder"
  "$LUMARIS" /c 2>>"$E2E_TMP/stderr" &          # a first run makes the file and the lock file
  pid=$!
  wait_for_window --name 'Lumaris Settings' 10 >/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  as_other() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  check "the other user cannot open the lock file" bash -c "$(declare -f as_other); ! as_other flock -n '$folder/registry.lock' true 2>/dev/null"
  # One process from setpriv to sleep: its kill ends the lock.
  setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "exec 3<'$folder' && flock 3 && exec sleep 60" &
  holder=$!
  folder_held() { ! flock -n "$folder" true; }
  check "the other user holds the lock on the folder" poll 5 folder_held
  "$LUMARIS" /s 2>"$E2E_TMP/stderr" &
  pid=$!
  saver_up() { wait_for_window TLumarisWindow 10 >/dev/null; }
  check "the saver opens its window all the same" saver_up
  check "without an error box" test -z "$(xdotool search --name '^Error$' 2>/dev/null)"
  kill "$pid" "$holder" 2>/dev/null || true
  wait "$pid" "$holder" 2>/dev/null || true
fi

# On an 8-bit display the box's text could not be read: it is said on stderr
# before anything is drawn, and the saver, which cannot show its pictures
# there, says so and ends.
stop_xvfb
XVFB_DEPTH=8 start_xvfb 640x480
fresh_settings eight-bit
mkdir -p "$XDG_CONFIG_HOME/lumaris"
mkfifo "$(settings_file)"
"$LUMARIS" /s 2>"$E2E_TMP/stderr" &
pid=$!
check "on an 8-bit display /s ends with 0 without a box to answer" exited_with "$pid" 10 0
check "no error box was drawn" test -z "$(xdotool search --name '^Error$' 2>/dev/null)"
check "the registry error is said on stderr" grep -q "Error: レジストリアクセスエラー (the 8-bit display" "$E2E_TMP/stderr"
finish
