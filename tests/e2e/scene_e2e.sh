#!/usr/bin/env bash
# The running saver's screen shows the same deterministic pixels as
# lumaris-snapshot for the same fixed time and size: the sky bands at column 0,
# the sea bands there (far from the glints) and the sun's core; and, shown a
# changed part at a time, no more seagulls and glints than one frame has.
# Usage: scene_e2e.sh PATH/TO/lumaris PATH/TO/lumaris-snapshot
LUMARIS=$1
SNAPSHOT=$2
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb 1024x768

write_settings() {  # write_settings HOUR MINUTE-INDEX [SEAGULLS (0)]
  mkdir -p "$XDG_CONFIG_HOME/lumaris"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"speed"=dword:00000064\r\n"stopmove"=dword:00000000\r\n"time"=dword:00000001\r\n"hour"=dword:%08x\r\n"minute"=dword:%08x\r\n"airplane"=dword:00000000\r\n"seagull"=dword:%08x\r\n' \
    "$1" "$2" "${3:-0}" > "$(settings_file)"
}

compare_scene() {  # compare_scene NAME HOUR MINUTE-INDEX CROP...
  local name=$1 hour=$2 minute=$3
  shift 3
  fresh_settings "$name"
  write_settings "$hour" "$minute"
  "$LUMARIS" /s &
  local pid=$!
  wait_for_window TLumarisWindow >/dev/null || true
  # The saver runs at idle priority: wait until a whole frame is on the
  # screen (neither the top-left sky pixel nor the bottom-left sea pixel is
  # black any more), then take the picture of a later frame.
  for _ in $(seq 60); do
    sleep 0.25
    import -window root "$E2E_TMP/$name-screen.png"
    [ "$(pixels "$E2E_TMP/$name-screen.png" 1x1+0+0)" != "#000000" ] &&
      [ "$(pixels "$E2E_TMP/$name-screen.png" 1x1+0+767)" != "#000000" ] && break
  done
  sleep 0.5
  import -window root "$E2E_TMP/$name-screen.png"
  xdotool key q
  wait_exit $pid 5
  "$SNAPSHOT" --size 1024x768 --frames 3 --out "$E2E_TMP/$name-snapshot.png"
  for crop in "$@"; do
    local seen expected
    seen=$(pixels "$E2E_TMP/$name-screen.png" "$crop")
    expected=$(pixels "$E2E_TMP/$name-snapshot.png" "$crop")
    check "$name: screen equals snapshot at $crop ($(echo "$expected" | sort -u | wc -l) colours)" \
      test -n "$expected" -a "$seen" = "$expected"
    if [ "$seen" != "$expected" ]; then
      diff <(echo "$expected") <(echo "$seen") | grep -E "^[<>]" | sort | uniq -c | sort -rn | head -n 8 || true
    fi
  done
}

# 7:00: sky bands at column 0 (the sea starts at row 487), the sun's core at (90, 381).
compare_scene morning 7 0 1x487+0+0 3x3+89+380
# 5:55: the moon and its glints stand far right; column 0 holds sky and sea bands.
compare_scene night 5 11 1x768+0+0

# Noon with seagulls, 3 s at 10 frames a second.
fresh_settings moving
write_settings 12 0 1
"$LUMARIS" /s &
pid=$!
wait_for_window TLumarisWindow >/dev/null || true
sleep 3
import -window root "$E2E_TMP/moving-screen.png"
xdotool key q
wait_exit $pid 5
"$SNAPSHOT" --size 1024x768 --time 12:00 --set seagull=1 --frames 30 --out "$E2E_TMP/moving-snapshot.png"
check_one_frame_of_moving_parts "the screen" "$E2E_TMP/moving-screen.png" "$E2E_TMP/moving-snapshot.png"
finish
