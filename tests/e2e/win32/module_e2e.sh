#!/usr/bin/env bash
# What the built lumaris.scr itself holds, read back from the PE: its
# application manifest (the Windows versions, per-monitor DPI awareness,
# asInvoker, no common controls 6), the icon's sizes and images (32-bit with
# alpha, the 256 an RGBA PNG), no debug
# section, and the hardening flags.
# Usage: module_e2e.sh PATH/TO/lumaris.scr
set -uo pipefail
SCR=$1
source "$(dirname "$0")/../../check_lib.sh"
source "$(dirname "$0")/icon_lib.sh"
TMP=$(mktemp -d /tmp/lumaris-module-XXXXXX)
trap 'rm -rf "$TMP"' EXIT

headers=$(i686-w64-mingw32-objdump -p "$SCR")
sections=$(i686-w64-mingw32-objdump -h "$SCR" | awk '$1 ~ /^[0-9]+$/ {print $2}' | tr '\n' ' ')
check "no debug section ($sections)" bash -c "! grep -q debug <<<'$sections'"
for flag in DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
  check "DllCharacteristics has $flag" grep -q "^[[:space:]]*$flag\$" <<<"$headers"
done
check "Characteristics has large address aware" grep -q "large address aware" <<<"$headers"
check "it keeps its relocations (ASLR can move it)" grep -q '\.reloc' <<<"$sections"

# The manifest: resource type 24, the process manifest (1).
wrestool -x --raw -t24 -n1 "$SCR" >"$TMP/manifest.xml" 2>/dev/null
check "the manifest is well-formed XML" xmllint --noout "$TMP/manifest.xml"
manifest_has() {  # XPATH (namespaces by local name) EXPECTED
  local got
  got=$(xmllint --xpath "$1" "$TMP/manifest.xml" 2>/dev/null)
  check "manifest: $3 ($got)" test "$got" = "$2"
}
os="//*[local-name()='supportedOS']"
for id in 35138b9a-5d96-4fbd-8e2d-a2440225f93a:7 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38:8 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78:8.1 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a:10/11; do
  manifest_has "count($os[@Id='{${id%%:*}}'])" 1 "supportedOS Windows ${id#*:}"
done
manifest_has "string(//*[local-name()='dpiAware'])" "true/pm" "dpiAware"
manifest_has "string(//*[local-name()='dpiAwareness'])" "PerMonitorV2, PerMonitor" "dpiAwareness"
manifest_has "string(//*[local-name()='requestedExecutionLevel']/@level)" "asInvoker" "execution level"
manifest_has "count(//*[local-name()='dependency'])" 0 "no dependency (classic controls, not common controls 6)"

# The icon: its group (type 14) lists the sizes; each image (type 3) is a
# 32-bit bitmap, the 256 a PNG of 8-bit RGBA.
wrestool -x -t14 "$SCR" >"$TMP/icon.ico" 2>/dev/null
sizes=$(icotool -l "$TMP/icon.ico" 2>/dev/null | sed -E 's/.*--width=([0-9]+) --height=([0-9]+).*/\1x\2/' | tr '\n' ' ')
check "the icon has 16, 24, 32, 48 and 256 pixels ($sizes)" test "$sizes" = "16x16 24x24 32x32 48x48 256x256 "
formats=$(icon_images "$SCR")
check "every image is 32-bit with alpha: the 256 an RGBA PNG, the others 32-bit bitmaps ($formats)" \
  test "$formats" = "bmp32 bmp32 bmp32 bmp32 png-256x256-RGBA "
icotool -x -i 3 -o "$TMP/32.png" "$TMP/icon.ico" 2>/dev/null
icotool -x -i 3 -o "$TMP/file32.png" "$(dirname "$0")/../../../cmake/packaging/lumaris.ico" 2>/dev/null
check "its 32x32 image is the icon file's (the version box's picture)" \
  test "$(compare -metric AE "$TMP/32.png" "$TMP/file32.png" null: 2>&1)" = 0
finish
