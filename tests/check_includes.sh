#!/usr/bin/env bash
# The layering, checked on every #include of the system and of the layer:
#   app/ settings/ saver/ scene/ store/  the system's code: the layer's
#       OS-neutral headers, the folders below it, the C++ standard library
#       (and SSE2's <emmintrin.h> in scene/glints/glint_runs.h only, beside a plain
#       path for targets without it);
#   platform/                the OS-neutral layer: itself and the standard
#       library (<windows.h> in winapi.h only, which stands in for it);
#   platform/registry/       the registry export format, OS-neutral: the
#       layer's Win32 names and the standard library;
#   platform/posix/          Linux services: the layer, the registry format
#       and POSIX headers;
#   platform/xlib/           what the X11 programs share: the layer, POSIX, Xlib;
#   platform/backends/NAME/  one widget set: the layer, its own folder, and
#       what its platform needs (the headless one nothing but the layer);
#       a backend's main is a program root and may start the system (app/,
#       store/); the Wayland one takes its generated protocol headers, the
#       Win32 one its generated captions.
#   tools/NAME/, bench/       program roots on the headless backend;
#   tools/png/                the tools' PNG writer: the layer, POSIX, libpng;
#   tests/unit/, tests/fuzz/  the same, with POSIX for the files they make;
#   tests/e2e/...             probes that speak X11, Wayland or Win32 alone;
#   tests/tools/              a preloaded fake of the C library's clock;
#   tests/conformance/        the cases every backend passes: the layer alone;
#       tests/conformance/NAME/ a probe's main: the cases and one backend.
# No folder reaches into another backend. Every folder holding sources, at
# any depth, must have a rule here: a new one fails until it is given one.
# The build holds the project folders to the same rules (cmake/layering.cmake);
# this script is the second net, over every file.
# Usage: check_includes.sh SOURCE-DIR
set -uo pipefail
cd "$1"

standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits condition_variable
 clocale cmath compare concepts csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cwchar deque exception
 filesystem format fstream functional initializer_list iomanip ios iosfwd iostream istream iterator limits list locale
 map memory mutex new numbers numeric optional ostream queue random ranges ratio regex set span sstream stack
 stdexcept string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
 unordered_set utility variant vector "
standard=" $(echo $standard) "
posix=" dirent.h fcntl.h grp.h iconv.h poll.h pwd.h signal.h unistd.h sys/* "
xlib=" X11/* xcb/* "

# Per folder: the system headers (<...>) beyond the standard library, and
# the project folders ("dir/...") it may include from.
declare -A headers=(
  [scene]="" [scene/glints]="" [store]="" [saver]="" [settings]="" [app]=""
  [platform/base]="" [platform/raster]="" [platform/seams]="" [platform/model]="" [platform/registry]="" [platform/posix]="$posix" [platform/xlib]="$posix $xlib"
  [platform/backends/headless]="" [platform/backends/x11]="$posix $xlib"
  [platform/backends/fltk]="$posix $xlib FL/* fontconfig/fontconfig.h" [platform/backends/win32]="shellapi.h"
  [platform/backends/wayland]="$posix wayland-client.h systemd/sd-bus.h"
  [tools/snapshot]="" [tools/png]="$posix png.h" [tools/options]="" [tools/icon]="" [bench]="benchmark/benchmark.h"
  [tests/unit]="$posix gtest/gtest.h" [tests/fuzz]=""
  [tests/e2e]="X11/Xlib.h" [tests/e2e/wayland]="$posix wayland-client.h wayland-server.h systemd/sd-bus.h" [tests/e2e/win32]="windows.h"
  [tests/tools]="dlfcn.h"
  [tests/conformance]="" [tests/conformance/headless]="" [tests/conformance/x11]="$posix $xlib"
  [tests/conformance/wayland]="$posix wayland-client.h" [tests/conformance/fltk]="$posix $xlib" [tests/conformance/win32]=""
)
declare -A projects=(
  [scene]="platform/base platform/raster platform/seams platform/model scene scene/glints" [scene/glints]="platform/base platform/raster platform/seams platform/model scene scene/glints" [store]="platform/base platform/raster platform/seams platform/model store" [saver]="platform/base platform/raster platform/seams platform/model saver scene store"
  [settings]="platform/base platform/raster platform/seams platform/model settings store" [app]="platform/base platform/raster platform/seams platform/model app saver settings store scene"
  [platform/base]="platform/base platform/raster platform/seams platform/model" [platform/raster]="platform/base platform/raster platform/seams platform/model" [platform/seams]="platform/base platform/raster platform/seams platform/model" [platform/model]="platform/base platform/raster platform/seams platform/model" [platform/registry]="platform/base platform/raster platform/seams platform/model platform/registry"
  [platform/posix]="platform/base platform/raster platform/seams platform/model platform/posix platform/registry"
  [platform/xlib]="platform/base platform/raster platform/seams platform/model platform/xlib"
  [platform/backends/headless]="platform/base platform/raster platform/seams platform/model platform/backends/headless"
  [platform/backends/x11]="platform/base platform/raster platform/seams platform/model platform/posix platform/xlib platform/backends/x11 app store"
  [platform/backends/fltk]="platform/base platform/raster platform/seams platform/model platform/posix platform/xlib platform/backends/fltk app store"
  [platform/backends/win32]="platform/base platform/raster platform/seams platform/model platform/backends/win32 app generated"
  [platform/backends/wayland]="platform/base platform/raster platform/seams platform/model platform/posix platform/backends/wayland app store protocols"
  [tools/snapshot]="platform/base platform/raster platform/seams platform/model platform/backends/headless platform/posix app saver scene store tools/png tools/snapshot"
  [tools/png]="platform/base platform/raster platform/seams platform/model tools/png"
  [tools/options]="store" [tools/icon]="platform/base platform/raster platform/seams platform/model platform/backends/headless settings tools/icon tools/png"
  [bench]="platform/base platform/raster platform/seams platform/model platform/backends/headless app saver scene store"
  [tests/unit]="platform/base platform/raster platform/seams platform/model platform/backends/headless platform/posix platform/registry app saver scene scene/glints settings store generated"
  [tests/fuzz]="platform/base platform/raster platform/seams platform/model platform/backends/headless platform/posix platform/registry store"
  [tests/e2e]="" [tests/e2e/wayland]="protocols" [tests/e2e/win32]="" [tests/tools]=""
  [tests/conformance]="platform/base platform/raster platform/seams platform/model tests/conformance"
  [tests/conformance/headless]="platform/base platform/raster platform/seams platform/model platform/backends/headless tests/conformance"
  [tests/conformance/x11]="platform/base platform/raster platform/seams platform/model platform/posix platform/xlib platform/backends/x11 tests/conformance"
  [tests/conformance/wayland]="platform/base platform/raster platform/seams platform/model platform/posix platform/backends/wayland tests/conformance"
  [tests/conformance/fltk]="platform/base platform/raster platform/seams platform/model platform/posix platform/xlib platform/backends/fltk tests/conformance"
  [tests/conformance/win32]="platform/base platform/raster platform/seams platform/model platform/backends/win32 tests/conformance"
)

matches() {  # matches NAME " pattern pattern ... "
  local name=$1 pattern
  for pattern in $2; do
    # shellcheck disable=SC2053
    [[ $name == $pattern ]] && return 0
  done
  return 1
}

failures=0
# Every folder with sources, the build's and the third-party ones aside.
while read -r folder; do
  if [ -z "${projects[$folder]+set}" ]; then
    echo "$folder/: no include rule for this folder (add one to tests/check_includes.sh)"
    failures=$((failures + 1))
  fi
done < <(find . \( -path './build*' -o -path ./.git -o -path ./third_party \) -prune -o \
           -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sed 's|^\./||' | sort -u)
for folder in "${!projects[@]}"; do
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//; s/[[:space:]]*(\/\/.*)?$//' <<<"$text")
    ok=0
    case $header in
      \<*\>)
        name=${header#<}; name=${name%>}
        if [[ "$standard" == *" $name "* ]] || matches "$name" "${headers[$folder]}"; then ok=1; fi
        [[ $name == windows.h && $file == platform/base/winapi.h ]] && ok=1
        [[ $name == emmintrin.h && $file == scene/glints/glint_runs.h ]] && ok=1 ;;
      \"*\")  # from a project folder, or beside the file
        path=${header#\"}; path=${path%\"}
        if [[ $path == */* ]]; then
          dir=${path%/*}
          [[ " ${projects[$folder]} " == *" $dir "* ]] && ok=1
        else
          [ -f "$folder/$path" ] && ok=1
        fi ;;
    esac
    if [ "$ok" -eq 0 ]; then
      echo "$file:$line: $folder/ may not include $header"
      failures=$((failures + 1))
    fi
  done < <(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
           xargs -0 grep -n -E '^[[:space:]]*#[[:space:]]*include' /dev/null)
done
if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) break the layering"
  exit 1
fi
echo "every folder includes only what its layer may"
