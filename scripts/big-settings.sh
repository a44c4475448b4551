#!/usr/bin/env bash
# How long reading a settings file near the 16 MiB limit takes, and how much
# memory: writes files of several shapes (newlines; section headers; a line
# of junk and a blank line by turns; values under the saver's key and under
# another; UTF-16 newlines) and runs lumaris-snapshot on each, printing the
# time and the peak memory (/usr/bin/time).
# Usage: scripts/big-settings.sh
set -eu  # no pipefail: `yes | head` ends yes with SIGPIPE
cd "$(dirname "$0")/.."
bash scripts/deps.sh soak >/dev/null
cmake --preset default >/dev/null
cmake --build build --target lumaris-snapshot >/dev/null
dir=$(mktemp -d /tmp/lumaris-big-XXXXXX)
trap 'rm -rf "$dir"' EXIT
size=16777000
head="Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\\\Software\\\\Corvanta\\\\lumaris]\r\n"
shape() {  # shape NAME: writes $dir/NAME/lumaris/registry.reg from stdin
  mkdir -p "$dir/$1/lumaris"
  cat >"$dir/$1/lumaris/registry.reg"
}
{ printf "$head"; head -c "$size" /dev/zero | tr '\0' '\n'; } | shape newlines
{ printf "$head"; yes '[a]' | head -c "$size"; } | shape headers
{ printf "$head"; yes 'x
' | head -c "$size"; } | shape junk-and-blank
{ printf "$head"; yes '"a"=dword:0' | head -c "$size"; } | shape values
{ printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n'; yes '"a"=dword:0' | head -c "$size"; } | shape other-key
{ printf '\xff\xfe'; { printf "$head"; head -c $((size / 2)) /dev/zero | tr '\0' '\n'; } | iconv -f UTF-8 -t UTF-16LE; } | shape utf16-newlines
for name in newlines headers junk-and-blank values other-key utf16-newlines; do
  bytes=$(stat -c %s "$dir/$name/lumaris/registry.reg")
  printf '%-16s %9d bytes: ' "$name" "$bytes"
  XDG_CONFIG_HOME=$dir/$name /usr/bin/time -f "%e s, peak %M KB" build/lumaris-snapshot --size 64x48 --out "$dir/x.png" 2>&1 | tail -n1
done
