#!/usr/bin/env bash
# With the airplane slider at "most" and a fixed noon, an airplane crosses
# the sky within seconds at a frame interval of 100 ms and of 500 ms, where
# the tick counter once gave every frame the same parity and no flight ever
# started. The same on X11 (lumaris-xscreensaver on the root window of a
# 640x480 screen, the size whose rows between sky and sea were once left
# unpainted), on Wayland (lumaris-wayland under a headless sway) and under
# Wine (lumaris.scr /s).
# Usage: airplane_e2e.sh x11 PATH/TO/lumaris-xscreensaver
#        airplane_e2e.sh wayland PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot PATH/TO/virtual_pointer
#        airplane_e2e.sh wine PATH/TO/lumaris.scr PATH/TO/probe.exe
set -uo pipefail
MODE=$1
shift
SPEEDS=(100 500)
# The airplane's body and contrails; without seagulls nothing else in the
# daytime sky has these colours.
plane_pixels() { colour_count "$1" "#BEBEBE" "#C8C8C8" "#DCDCE6"; }

# sky_shows_plane: takes a screenshot with `shoot FILE` and looks for the
# airplane above the sea (SKY: a crop).
sky_shows_plane() {
  local shot=$SHOTS/shot.png n
  shoot "$shot" || return 1
  convert "$shot" -crop "$SKY" +repage "$SHOTS/sky.png" 2>/dev/null || return 1
  n=$(plane_pixels "$SHOTS/sky.png")
  SEEN="$n airplane pixels in the sky"
  [ "$n" -ge 6 ]
}

# crossing SPEED: the saver started by `begin SPEED` shows an airplane in 20 s.
crossing() {
  local speed=$1 started
  begin "$speed"
  started=$(date +%s)
  if poll 20 sky_shows_plane; then
    echo "     (speed $speed: an airplane after $(( $(date +%s) - started )) s)"
    cp "$SHOTS/shot.png" "$SHOTS/plane-$speed.png"
    end
    return 0
  fi
  end
  return 1
}

case $MODE in
x11)
  FRONT=$1
  source "$(dirname "$0")/xvfb_lib.sh"
  start_xvfb 640x480
  SHOTS=$E2E_TMP SKY=640x300+0+0
  fresh_settings airplane
  shoot() { import -window root "$1" 2>/dev/null; }
  begin() {
    "$FRONT" --root --fixed-time --hour 12 --no-seagull --airplane 1000 --speed "$1" 2>"$E2E_TMP/front.log" &
    FRONT_PID=$!
  }
  end() { kill "$FRONT_PID" 2>/dev/null; wait_exit "$FRONT_PID" 5; }
  ;;
wayland)
  source "$(dirname "$0")/../check_lib.sh"
  FRONT=$1 SNAPSHOT=$2 POINTER=$3
  skip_unless_root "the compositor is started as another user"
  require_tools sway swaymsg grim wtype convert
  source "$(dirname "$0")/wayland_lib.sh"
  SHOTS=$TMP/shots SKY=800x370+0+0
  shoot() { as_user grim -o HEADLESS-1 "$1" 2>/dev/null; }
  begin() { start --fixed-time --hour 12 --no-seagull --airplane 1000 --speed "$1"; }
  end() { key; ended_with 5 0 >/dev/null || kill "$PID" 2>/dev/null; }
  ;;
wine)
  SCR=$1 PROBE=$2
  source "$(dirname "$0")/xvfb_lib.sh"
  start_xvfb 640x480
  source "$(dirname "$0")/win32/wine_lib.sh"
  new_prefix
  SHOTS=$E2E_TMP SKY=640x300+0+0
  shoot() { import -window root "$1" 2>/dev/null; }
  begin() {
    set_value time 1
    set_value hour 12
    set_value seagull 0
    set_value airplane 1000
    set_value speed "$1"
    wine "$SCR" /s 2>/dev/null &
    SAVER_PID=$!
    wait_found TLumarisWindow 20
  }
  end() { xdotool key a; wait_exit "$SAVER_PID" 10; }
  ;;
*)
  echo "usage: $0 x11|wayland|wine ..." >&2
  exit 2
  ;;
esac

for speed in "${SPEEDS[@]}"; do
  check "$MODE: an airplane crosses the sky at $speed ms a frame with the slider at its most" crossing "$speed"
done
# Wine's server writes into the prefix until it ends: ended before the
# prefix is removed.
if [ "$MODE" = wine ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi
finish
