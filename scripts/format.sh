#!/usr/bin/env bash
# Formats the tree's C++ sources by .clang-format, in place. With --check it
# changes nothing and fails, naming each place, where a file differs from
# the style. Vendored code (third_party/) and build output are left alone.
# Usage: scripts/format.sh [--check]   (CLANG_FORMAT names another binary)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null; then
  echo "SKIP: $tool is not installed (scripts/deps.sh test installs it)"
  exit 77
fi
mapfile -d '' files < <(find . \( -path ./third_party -o -path './build*' -o -path ./.git \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
version=$("$tool" --version)
if [ "$check" -eq 0 ]; then
  "$tool" -i --style=file "${files[@]}"
  echo "format: ${#files[@]} files formatted ($version)"
  exit 0
fi
if ! "$tool" --dry-run -Werror --style=file "${files[@]}"; then
  echo "format: files differ from .clang-format ($version); scripts/format.sh formats them"
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format ($version)"
