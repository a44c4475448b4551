#!/usr/bin/env bash
# The layering, checked on every #include of every file of the tree: each
# file may include what its rule in cmake/layering.txt allows (its own rule,
# or its folder's), the standard library, and headers beside it. The build
# holds each target to the same table (cmake/layering.cmake); this script is
# the second net, over every file, tools, benchmark and tests included.
# Usage: check_includes.sh SOURCE-DIR
set -uo pipefail
set -f  # the rules' words are patterns, never file names
cd "$1" || exit 1
table=cmake/layering.txt

declare -A rule=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  if [[ ! $line =~ ^([^:[:space:]]+):(.*)$ ]]; then
    echo "$table: not a rule (NAME: WORD...): $line"
    exit 1
  fi
  rule[${BASH_REMATCH[1]}]+=" ${BASH_REMATCH[2]}"
done <"$table"

expand() {  # expand NAME: the words of NAME's rule, each @SET replaced by SET's words
  local word
  if [ -z "${rule[$1]+set}" ]; then
    echo "$table: no rule $1" >&2
    return 1
  fi
  for word in ${rule[$1]}; do
    if [[ $word == @* ]]; then expand "${word#@}" || return 1; else printf '%s ' "$word"; fi
  done
}

# Per rule: the system headers (<...>, without the brackets) and the project
# folders ("dir/...") it allows.
declare -A headers=() projects=()
standard=$(expand standard) || exit 1
for name in "${!rule[@]}"; do
  words=$(expand "$name") || exit 1
  headers[$name]="" projects[$name]=""
  for word in $words $standard; do
    if [[ $word == \<*\> ]]; then
      word=${word#<}
      headers[$name]+=" ${word%>}"
    else
      projects[$name]+=" $word"
    fi
  done
  headers[$name]+=" " projects[$name]+=" "
done

matches() {  # matches NAME " pattern pattern ... "
  local name=$1 pattern
  for pattern in $2; do
    # shellcheck disable=SC2053
    [[ $name == $pattern ]] && return 0
  done
  return 1
}

failures=0
# A file's own rule names a file that is there.
for name in "${!rule[@]}"; do
  if [[ $name == */*.* && ! -f $name ]]; then
    echo "$table: rule $name: no such file"
    failures=$((failures + 1))
  fi
done
# Every folder with sources, the build's and the third-party ones aside.
folders=$(find . \( -path './build*' -o -path ./.git -o -path ./third_party \) -prune -o \
            -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sed 's|^\./||' | sort -u)
for folder in $folders; do
  if [ -z "${rule[$folder]+set}" ]; then
    echo "$folder/: no include rule for this folder (add one to $table)"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r file line text; do
    [ -n "$file" ] || continue
    own=$folder
    [ -n "${rule[$file]+set}" ] && own=$file
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//; s/[[:space:]]*(\/\/.*)?$//' <<<"$text")
    ok=0
    case $header in
      \<*\>)
        name=${header#<}; name=${name%>}
        matches "$name" "${headers[$own]}" && ok=1 ;;
      \"*\")  # from a project folder, or beside the file
        path=${header#\"}; path=${path%\"}
        if [[ $path == */* ]]; then
          [[ ${projects[$own]} == *" ${path%/*} "* ]] && ok=1
        else
          [ -f "$folder/$path" ] && ok=1
        fi ;;
    esac
    if [ "$ok" -eq 0 ]; then
      echo "$file:$line: $own may not include $header ($table)"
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
