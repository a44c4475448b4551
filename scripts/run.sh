#!/usr/bin/env bash
# Builds the saver and starts it on the current display. Arguments are passed
# on (default /s); scripts/run.sh /c opens the settings dialog. Without a
# display it renders the scene of this moment to a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target lumaris lumaris-snapshot
[ $# -eq 0 ] && set -- /s

rc=0
if [ -n "${DISPLAY:-}" ]; then
  build/lumaris "$@" || rc=$?
  # The program exits 1 only when it cannot reach the display.
  [ "$rc" -ne 1 ] && exit "$rc"
fi

case "$(printf '%s' "$1" | tr '[:upper:]' '[:lower:]' | cut -c1-2)" in
  /s|-s) ;;
  /c|-c)  # the dialog has nothing to show without a display
    echo "No X display here: the settings dialog needs a desktop (set DISPLAY)." >&2
    exit 1 ;;
  *) exec build/lumaris "$@" ;;  # opens nothing, needs no display
esac
out="$PWD/build/lumaris-now.png"
echo "No X display here, so the saver cannot open its window."
echo "Rendering the scene of this moment (local time, your stored settings) instead..."
build/lumaris-snapshot --size 1024x768 --out "$out"
echo "Wrote $out"
