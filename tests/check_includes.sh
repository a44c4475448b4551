#!/usr/bin/env bash
# The system's own code (app/, settings/, saver/, scene/, store/) includes
# only the layer's OS-neutral headers, its own folders below it, and the C++
# standard library: never a backend, the Linux services, a toolkit, X11 or an
# OS header. The scene depends on the layer alone.
# Usage: check_includes.sh SOURCE-DIR
set -uo pipefail
cd "$1"

standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits
 clocale cmath compare concepts cstdarg cstddef cstdint cstdio cstdlib cstring ctime cwchar deque exception
 filesystem format functional initializer_list iomanip ios iosfwd iostream istream iterator limits list locale
 map memory mutex new numbers numeric optional ostream queue random ranges ratio set span sstream stack
 stdexcept string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
 unordered_set utility variant vector "

# Folders each folder may include from, besides the layer.
declare -A allowed=(
  [scene]="scene"
  [store]="store"
  [saver]="saver scene store"
  [settings]="settings store"
  [app]="app saver settings store scene"
)

failures=0
for folder in app settings saver scene store; do
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$text")
    ok=0
    case $header in
      \<*\>)
        name=${header#<}; name=${name%>}
        [[ "$standard" == *" $name "* ]] && ok=1 ;;
      \"platform/backends/*|\"platform/posix/*) ;;
      \"platform/*) ok=1 ;;
      \"*/*)
        top=${header#\"}; top=${top%%/*}
        [[ " ${allowed[$folder]} " == *" $top "* ]] && ok=1 ;;
    esac
    if [ "$ok" -eq 0 ]; then
      echo "$file:$line: $folder/ may not include $header"
      failures=$((failures + 1))
    fi
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include' "$folder" --include='*.h' --include='*.cpp')
done
if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) break the layering"
  exit 1
fi
echo "the system code includes only the layer, its own folders and the standard library"
