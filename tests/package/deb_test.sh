#!/usr/bin/env bash
# The Debian package: cpack builds lumaris_1.3.0_amd64.deb with the right files
# and dependencies; dpkg -i installs it, the programs run from /usr without the
# build tree and `man lumaris` works; dpkg -r removes every file it installed.
# Needs root (it installs the package on this machine) and no lumaris package
# installed before. Usage: deb_test.sh BUILD-DIR
set -uo pipefail
BUILD=$1
source "$(dirname "$0")/../check_lib.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' lumaris 2>/dev/null | grep -q "install ok installed"; then
  echo "skipped: a lumaris package is installed already; it is left alone"
  exit 77
fi
tmp=$(mktemp -d /tmp/lumaris-deb-XXXXXX)
trap 'rm -rf "$tmp"; dpkg -r lumaris >/dev/null 2>&1 || true' EXIT

(cd "$BUILD" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1)
deb="$tmp/lumaris_1.3.0_amd64.deb"
check "cpack builds lumaris_1.3.0_amd64.deb" test -f "$deb"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/lumaris ./usr/libexec/xscreensaver/lumaris-xscreensaver ./usr/share/xscreensaver/config/lumaris.xml \
         ./usr/share/applications/lumaris-settings.desktop ./usr/share/man/man1/lumaris.1 \
         ./usr/share/man/man6/lumaris-xscreensaver.6; do
  check "the package holds ${f#.}" grep -qx "$f" <<<"$files"
done
depends=$(dpkg-deb -f "$deb" Depends)
check "it depends on the shared libraries it links (${depends})" bash -c "grep -q libfltk1.3 <<<'$depends' && grep -q libx11-6 <<<'$depends' && grep -q libxext6 <<<'$depends'"
check "it recommends the IPA fonts" bash -c "dpkg-deb -f '$deb' Recommends | grep -q 'fonts-ipafont-gothic, fonts-ipafont-mincho'"

check "dpkg -i installs it" dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1
installed=$(dpkg -L lumaris | while read -r p; do [ -f "$p" ] && echo "$p"; done)
cd /
check "lumaris --help runs from /usr/bin and ends with 0" bash -c "env -i PATH=/usr/bin:/bin lumaris --help | grep -q '^usage: lumaris'"
check "lumaris-xscreensaver --help runs from libexec" bash -c "/usr/libexec/xscreensaver/lumaris-xscreensaver --help | grep -q '^usage:'"
check "neither names the build tree" bash -c "! ldd /usr/bin/lumaris /usr/libexec/xscreensaver/lumaris-xscreensaver | grep -q '$BUILD'"
check "man lumaris works" bash -c "MANPAGER=cat man lumaris 2>/dev/null | grep -q 'sea scene'"
check "man 6 lumaris-xscreensaver works" bash -c "MANPAGER=cat man 6 lumaris-xscreensaver 2>/dev/null | grep -q 'XSCREENSAVER_WINDOW'"

check "dpkg -r removes it" dpkg -r lumaris >>"$tmp/dpkg.log" 2>&1
left=""
for p in $installed; do [ -e "$p" ] && left="$left $p"; done
check "every file it installed is gone${left:+ (left:$left)}" test -z "$left"
finish
