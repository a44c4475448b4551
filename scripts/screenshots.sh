#!/usr/bin/env bash
# Takes the README's screenshots of the settings dialog and the version box:
# the real program on an Xvfb of its own, with a fresh settings directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build build --target lumaris x_close >/dev/null
source tests/e2e/xvfb_lib.sh
start_xvfb 800x600
fresh_settings screenshots
mkdir -p docs/pictures
build/lumaris /c &
pid=$!
win=$(wait_for_window --name 'Lumaris Settings')
sleep 0.5
import -window "$win" docs/pictures/settings-dialog.png
eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y)=')"
xdotool mousemove $((X + 385)) $((Y + 92)) click 1
about=$(wait_for_window --name 'Version Information')
sleep 0.5
import -window "$about" docs/pictures/version-box.png
xdotool windowfocus "$about"
xdotool key Return
sleep 0.3
build/tests/x_close "$win"
wait "$pid"
echo docs/pictures/settings-dialog.png docs/pictures/version-box.png
