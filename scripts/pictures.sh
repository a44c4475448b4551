#!/usr/bin/env bash
# Renders the README's scene pictures with lumaris-snapshot into docs/pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build build --target lumaris-snapshot >/dev/null
mkdir -p docs/pictures
common=(--size 800x500 --date 2026-12-16 --seed 7 --ticks 2 --frames 150
        --set seagull=1 --set airplane=1000 --set moonphase=1 --set dontmovestar=0)
for scene in dawn:06:30 noon:12:25 dusk:17:40 night:23:00; do
  name=${scene%%:*}
  build/lumaris-snapshot "${common[@]}" --time "${scene#*:}" --out "docs/pictures/$name.png"
  echo "docs/pictures/$name.png"
done
