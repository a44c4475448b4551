#!/usr/bin/env bash
# Builds the saver and starts it on the current display. Arguments are passed
# on (default /s); scripts/run.sh /c opens the settings dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target lumaris
[ $# -eq 0 ] && set -- /s
exec build/lumaris "$@"
