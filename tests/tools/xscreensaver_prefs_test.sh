#!/usr/bin/env bash
# lumaris-xscreensaver --add-to-xscreensaver / --remove-from-xscreensaver on
# the file itself: a new file is made private, a link stays a link, a file
# that is malformed, unreadable or no file at all gets a clear message, exit
# 1 and is left byte for byte, and nothing temporary stays beside it.
# Usage: xscreensaver_prefs_test.sh PATH/TO/lumaris-xscreensaver
FRONT=$1
source "$(dirname "$0")/../check_lib.sh"
# Root reads and writes whatever the modes say: as root the checks run as
# nobody, with copies of the front end and of this script it can reach (the
# checkout may lie in a home only root may enter).
if [ "$(id -u)" -eq 0 ] && [ -z "${LUMARIS_PREFS_TMP:-}" ]; then
  tmp=$(mktemp -d /tmp/lumaris-prefs-XXXXXX)
  trap 'rm -rf "$tmp"' EXIT
  mkdir "$tmp/tools"
  cp "$FRONT" "$tmp/lumaris-xscreensaver"
  cp "$0" "$tmp/tools/"
  cp "$(dirname "$0")/../check_lib.sh" "$tmp/"
  chmod -R a+rX "$tmp"
  chown nobody "$tmp"
  LUMARIS_PREFS_TMP=$tmp setpriv --reuid=nobody --regid=nogroup --clear-groups \
    bash "$tmp/tools/$(basename "$0")" "$tmp/lumaris-xscreensaver"
  exit
fi
tmp=${LUMARIS_PREFS_TMP:-$(mktemp -d /tmp/lumaris-prefs-XXXXXX)}
trap 'chmod -R u+rwx "$tmp/home"; rm -rf "$tmp/home"; [ -n "${LUMARIS_PREFS_TMP:-}" ] || rm -rf "$tmp"' EXIT
export HOME=$tmp/home
mkdir -p "$HOME"
prefs=$HOME/.xscreensaver
run() { "$FRONT" "$@" >"$tmp/out" 2>"$tmp/err"; }

check "without a file, --add-to-xscreensaver --select makes one" run --add-to-xscreensaver --select
check "... says so on stdout" grep -q "^lumaris-xscreensaver: $prefs: added Lumaris to its list; it is the one shown now" "$tmp/out"
check "... readable by the user alone" test "$(stat -c %a "$prefs")" = 600
check "... naming this very program" grep -qF "\"Lumaris\"  $(readlink -f "$FRONT") --root  \\n" "$prefs"
check "... chosen as the one shown" bash -c "grep -qx 'mode:		one' '$prefs' && grep -q '^selected:' '$prefs'"

# A link to a file kept elsewhere stays a link; the file keeps its mode.
mkdir "$HOME/dotfiles"
mv "$prefs" "$HOME/dotfiles/xscreensaver"
chmod 644 "$HOME/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$prefs"
check "--remove-from-xscreensaver through a link" run --remove-from-xscreensaver
check "... the link stays a link" test -L "$prefs"
check "... the file it names lost the entry" bash -c "! grep -q lumaris-xscreensaver '$HOME/dotfiles/xscreensaver'"
check "... and kept its mode 644" test "$(stat -c %a "$HOME/dotfiles/xscreensaver")" = 644
rm "$prefs"

# refused WHAT OPTION REASON: the run fails with the reason on stderr and the
# file (or whatever is there) is unchanged.
refused() {
  local what=$1 option=$2 reason=$3 before after
  before=$(stat -c '%s %Y %a' "$prefs"; cat "$prefs" 2>/dev/null | md5sum)
  run "$option"
  local rc=$?
  after=$(stat -c '%s %Y %a' "$prefs"; cat "$prefs" 2>/dev/null | md5sum)
  check "$what: $option ends with 1 (exit $rc)" test "$rc" -eq 1
  check "$what: ... saying \"$reason\"" grep -q "^lumaris-xscreensaver: $prefs .*$reason.*; it is left as it was\$" "$tmp/err"
  check "$what: ... and leaves it as it was" test "$before" = "$after"
}
printf 'mode:\t\tone\nthis line is no resource\nprograms: maze \\n\n' >"$prefs"
for option in --add-to-xscreensaver --remove-from-xscreensaver; do
  refused "a malformed file" "$option" "is malformed: line 2 is neither a comment"
done
rm "$prefs"
mkdir "$prefs"
refused "a directory in its place" --add-to-xscreensaver "is not a regular file"
rmdir "$prefs"
if [ "$(id -u)" -ne 0 ]; then  # (root could read and write them all the same)
  printf 'programs: maze \\n\n' >"$prefs"
  chmod 000 "$prefs"
  refused "an unreadable file" --add-to-xscreensaver "cannot be read (Permission denied)"
  chmod 600 "$prefs"
  chmod 555 "$HOME"
  refused "a home it cannot write in" --add-to-xscreensaver "cannot make a file beside it"
  chmod 755 "$HOME"
fi
check "no temporary file is left beside it" bash -c "! ls -A '$HOME' | grep -q lumaris-"
check "--select alone is refused" bash -c "! '$FRONT' --select 2>/dev/null"
finish
