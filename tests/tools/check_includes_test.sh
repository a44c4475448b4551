#!/usr/bin/env bash
# The include check against a small tree of its own: a table of changes to
# it, each with the verdict and the line the check must give.
# Usage: check_includes_test.sh CHECK_INCLUDES_SH
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixture() {  # fixture DIR: a tree that passes
  mkdir -p "$1/cmake" "$1/a" "$1/b"
  cat >"$1/cmake/layering.txt" <<'EOF'
# a comment, and a blank line

standard: <vector>
standard: <string>
low: <low.h>
a: a
a/root.cpp: @a b @low  # a file's own rule
b: a b <x/*>
EOF
  printf '#include <vector>\n#include <string>\n#include "a/two.h"\n' >"$1/a/one.h"
  printf '#pragma once\n' >"$1/a/two.h"
  printf '#include "b/b.h"\n#include <low.h>\n' >"$1/a/root.cpp"
  printf '#pragma once\n' >"$1/b/b.h"
  printf '#pragma once\n' >"$1/b/beside.h"
  printf '#include "a/one.h"\n#include <x/deep/y.h>\n  #  include "beside.h"  // a comment\n' >"$1/b/b.cpp"
}

failures=0
# expect NAME RC TEXT CHANGE: after CHANGE (run in the tree) the check exits
# RC and prints a line holding TEXT.
expect() {
  local name=$1 rc=$2 text=$3 change=$4 dir="$work/$1" out got
  fixture "$dir"
  (cd "$dir" && eval "$change")
  out=$(bash "$check" "$dir" 2>&1)
  got=$?
  if [ "$got" -ne "$rc" ] || [[ $out != *"$text"* ]]; then
    echo "FAIL: $name: exit $got (want $rc), output:"
    sed 's/^/  /' <<<"$out"
    echo "  (want a line with: $text)"
    failures=$((failures + 1))
  fi
}

expect clean 0 "every folder includes only what its layer may" ":"
expect other_folder 1 'a/one.h:4: a may not include "b/b.h"' 'echo "#include \"b/b.h\"" >>a/one.h'
expect other_rules_header 1 'a/one.h:4: a may not include <x/y.h>' 'echo "#include <x/y.h>" >>a/one.h'
expect not_standard 1 'a/two.h:2: a may not include <map>' 'echo "#include <map>" >>a/two.h'
expect own_rule_of_file 0 "every folder includes only what its layer may" 'echo "#include \"a/two.h\"" >>a/root.cpp'
expect own_rule_stands_alone 1 'a/root.cpp:3: a/root.cpp may not include <x/y.h>' 'echo "#include <x/y.h>" >>a/root.cpp'
expect missing_beside 1 'b/b.cpp:4: b may not include "gone.h"' 'echo "#include \"gone.h\"" >>b/b.cpp'
expect folder_without_rule 1 "c/: no include rule for this folder" 'mkdir c && : >c/c.cpp'
expect rule_of_gone_file 1 "rule a/gone.cpp: no such file" 'echo "a/gone.cpp: a" >>cmake/layering.txt'
expect unknown_set 1 "no rule nope" 'echo "b: @nope" >>cmake/layering.txt'
expect not_a_rule 1 "not a rule" 'echo "b a" >>cmake/layering.txt'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the include check gave every verdict expected"
