#!/usr/bin/env bash
# Takes the README's screenshots of the settings dialog and the version box,
# in English (LANG=en_US.UTF-8) and in Japanese (LANG=ja_JP.UTF-8), and in
# Japanese where no font has the Japanese glyphs (-ja-nofont): the real
# program on an Xvfb of its own, with a fresh settings directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build build --target lumaris x_close catalogs >/dev/null
source tests/e2e/xvfb_lib.sh
start_xvfb 800x600
mkdir -p docs/pictures
shots=()
for variant in en_US.UTF-8 ja_JP.UTF-8 ja_JP.UTF-8/nofont; do
  lang=${variant%/*} suffix=${variant%%_*}
  fresh_settings "screenshots-$suffix"
  [ "$variant" = "$lang" ] || suffix=$suffix-nofont
  (
    [ "$variant" = "$lang" ] || fonts_without_japanese
    exec env LANG=$lang LANGUAGE= LC_ALL= LC_MESSAGES= build/lumaris /c
  ) &
  pid=$!
  win=$(wait_for_window --name 'Lumaris Settings')
  sleep 0.5
  import -window "$win" "docs/pictures/settings-dialog-$suffix.png"
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y)=')"
  xdotool mousemove $((X + 385)) $((Y + 92)) click 1
  about=$(wait_for_window --name 'Version Information')
  sleep 0.5
  import -window "$about" "docs/pictures/version-box-$suffix.png"
  xdotool windowfocus "$about"
  xdotool key Return
  sleep 0.3
  build/tests/x_close "$win"
  wait "$pid"
  shots+=("docs/pictures/settings-dialog-$suffix.png" "docs/pictures/version-box-$suffix.png")
done
echo "${shots[@]}"
