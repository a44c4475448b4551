#!/usr/bin/env bash
# What lumaris-wayland and the compositor cost together on sway, KWin
# (--virtual) and mutter (headless), where the last two render in software:
# one output of the given size, by day with seagulls and airplanes, each
# measured from /proc for the given time at each speed, the compositors
# taking turns round after round so that the machine's other load falls on
# all alike. Each compositor is measured alone first (its idle cost). Needs
# root (the compositors run as the user nobody).
# Usage: scripts/wayland-desktops-cost.sh [WxH (1920x1080)] [SECONDS (30)] [ROUNDS (2)] [SPEEDS ("500 100")]
# LUMARIS=path measures another build of lumaris-wayland; DESKTOPS="kwin" only some.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1920x1080}
seconds=${2:-30}
rounds=${3:-2}
speeds=${4:-500 100}
[ "$(id -u)" -eq 0 ] || { echo "run it as root: the compositors run as the user nobody" >&2; exit 1; }
if [ -z "${LUMARIS:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build build --target lumaris-wayland >/dev/null
fi
source tests/check_lib.sh
TMP=$(mktemp -d /tmp/lumaris-desktops-cost-XXXXXX)
chmod 755 "$TMP"
RUN=$TMP/run HOME_DIR=$TMP/home
mkdir -p "$RUN" "$HOME_DIR/.config/lumaris"
cp "${LUMARIS:-build/lumaris-wayland}" "$TMP/lumaris-wayland"
cp "$(command -v kwin_wayland)" "$TMP/kwin_wayland"  # without its file capabilities
chown -R nobody "$RUN" "$HOME_DIR"
chmod 700 "$RUN"
PIDS=()
cleanup() {
  [ ${#PIDS[@]} -eq 0 ] || kill "${PIDS[@]}" 2>/dev/null || true
  local copies
  copies=$(pgrep -u nobody -f "^$TMP/lumaris-wayland" || true)
  [ -z "$copies" ] || kill $copies 2>/dev/null || true
  sleep 0.5
  rm -rf "$TMP"
}
trap cleanup EXIT
source tests/e2e/wayland_user_lib.sh
USER_NAME=nobody GROUP_NAME=$(id -gn nobody) WAYLAND_DISPLAY="" SWAYSOCK=""
SESSION_ENV=(DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1
  WLR_RENDERER=pixman KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
in_background /dev/null dbus-daemon --session --address="unix:path=$RUN/bus" --nofork --nopidfile
w=${size%x*} h=${size#*x}
printf 'xwayland disable\noutput HEADLESS-1 mode %s\n' "$size" >"$TMP/sway.conf"
# sway names its socket itself (and takes a set WAYLAND_DISPLAY for a parent).
start_compositor() {
  WAYLAND_DISPLAY=""
  case $1 in
    sway) in_background "$TMP/$1.log" sway -c "$TMP/sway.conf" ;;
    kwin) in_background "$TMP/$1.log" "$TMP/kwin_wayland" --virtual --no-lockscreen --socket wayland-cost --width "$w" --height "$h" ;;
    mutter) in_background "$TMP/$1.log" mutter --headless --wayland --no-x11 --wayland-display wayland-cost --virtual-monitor "$size" ;;
  esac
  COMPOSITOR=$LAST
  poll 15 bash -c "ls '$RUN' | grep -q '^wayland-[a-z0-9]*$'" || { echo "$1 did not start"; tail "$TMP/$1.log"; exit 1; }
  WAYLAND_DISPLAY=$(ls "$RUN" | grep '^wayland-[a-z0-9]*$' | head -1)
  sleep 2
}
stop_compositor() {
  kill "$COMPOSITOR" 2>/dev/null || true
  wait "$COMPOSITOR" 2>/dev/null || true
  rm -f "$RUN/$WAYLAND_DISPLAY" "$RUN/$WAYLAND_DISPLAY.lock"
  WAYLAND_DISPLAY=""
}
hz=$(getconf CLK_TCK)
ticks() { local p t=0; for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0))); done; echo $t; }
# share PIDS...: their share of a core over $seconds, in per cent.
share() {
  local t0 t1 c0 c1
  c0=$(ticks "$@") t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(ticks "$@") t1=$(date +%s.%N)
  awk -v c=$((c1 - c0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", 100 * c / hz / (t1 - t0) }'
}
settings() {
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"time"=dword:00000001\r\n"hour"=dword:0000000c\r\n"minute"=dword:00000001\r\n"seagull"=dword:00000001\r\n"airplane"=dword:000003e8\r\n"speed"=dword:%08x\r\n' \
    "$1" >"$HOME_DIR/.config/lumaris/registry.reg"
}
echo "lumaris-wayland at $size, by day with seagulls and airplanes, $seconds s each, $rounds round(s):"
printf '  %-7s %-6s %-5s %9s %9s %9s %9s\n' compositor speed round idle saver compositor together
for round in $(seq "$rounds"); do
  for desktop in ${DESKTOPS:-sway kwin mutter}; do
    start_compositor "$desktop"
    idle=$(share "$COMPOSITOR")
    for speed in $speeds; do
      settings "$speed"
      in_background "$TMP/front.log" "$TMP/lumaris-wayland"
      front=$LAST
      poll 10 bash -c "[ \$(pgrep -u nobody -f '^$TMP/lumaris-wayland' | wc -l) -ge 2 ]" || true
      sleep 2
      savers=$(pgrep -u nobody -f "^$TMP/lumaris-wayland" | tr '\n' ' ')
      c0=$(ticks "$COMPOSITOR") s0=$(ticks $savers) t0=$(date +%s.%N)
      sleep "$seconds"
      c1=$(ticks "$COMPOSITOR") s1=$(ticks $savers) t1=$(date +%s.%N)
      awk -v d="$desktop" -v sp="$speed" -v r="$round" -v idle="$idle" -v c=$((c1 - c0)) -v s=$((s1 - s0)) \
          -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
        t = t1 - t0
        printf "  %-7s %-6s %-5s %8.2f%% %8.2f%% %8.2f%% %8.2f%%\n", d, sp, r, idle, 100 * s / hz / t, 100 * c / hz / t,
          100 * (s + c) / hz / t }'
      kill $savers 2>/dev/null || true
      wait "$front" 2>/dev/null || true
      sleep 1
    done
    stop_compositor
  done
done
