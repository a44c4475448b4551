#!/usr/bin/env bash
# Writes what the settings table makes into the repository: the xscreensaver
# options file, the README's table of the stored values and the values a
# first run writes (which the end-to-end tests expect), all from
# lumaris-options. --check only compares them (the test command runs that) and
# says what differs.
# Usage: scripts/settings-documents.sh [--check] [LUMARIS-OPTIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
[ "${1:-}" != --check ] || { check=true; shift; }
tool=${1:-}
if [ -z "$tool" ]; then
  cmake --preset default >/dev/null
  cmake --build build --target lumaris-options >/dev/null
  tool=build/lumaris-options
fi
xml=platform/backends/x11/lumaris-xscreensaver.xml
first_run=tests/e2e/first_run_values.txt
begin='<!-- the stored values: scripts/settings-documents.sh writes this table -->'
end='<!-- end of the table -->'
grep -qxF "$begin" README.md && grep -qxF "$end" README.md || { echo "README.md: the table's markers are missing" >&2; exit 1; }

made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$tool" xml >"$made/xml"
"$tool" readme >"$made/table"
"$tool" first-run >"$made/first-run"
awk -v begin="$begin" -v end="$end" -v table="$made/table" '
  $0 == end { skip = 0 }
  !skip { print }
  $0 == begin { while ((getline line < table) > 0) print line; skip = 1 }' README.md >"$made/readme"

if $check; then
  status=0
  diff -u "$xml" "$made/xml" || { echo "$xml is not what the settings table makes: run scripts/settings-documents.sh" >&2; status=1; }
  diff -u README.md "$made/readme" || { echo "README.md's settings table is not the table's: run scripts/settings-documents.sh" >&2; status=1; }
  diff -u "$first_run" "$made/first-run" || { echo "$first_run is not what the settings table makes: run scripts/settings-documents.sh" >&2; status=1; }
  exit $status
fi
cp "$made/xml" "$xml"
cp "$made/readme" README.md
cp "$made/first-run" "$first_run"
echo "$xml"; echo README.md; echo "$first_run"
