#!/usr/bin/env bash
# The Debian package, built by cpack from the build tree.
#   lint:    it holds the right files and dependencies, and Debian's tools
#            accept it: lintian --pedantic -I without a line, appstreamcli,
#            desktop-file-validate.
#   install: dpkg -i installs it, the programs run from /usr without the
#            build tree and the man pages work; dpkg -r removes every file.
#            Needs root and no lumaris package installed before.
# Usage: deb_test.sh BUILD-DIR lint|install
set -uo pipefail
BUILD=$1
MODE=$2
source "$(dirname "$0")/../check_lib.sh"
if [ "$MODE" = install ] && [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root (it installs the package on this machine)"
  exit 77
fi
if [ "$MODE" = install ] && dpkg-query -W -f='${Status}' lumaris 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a lumaris package is installed already; it is left alone"
  exit 77
fi
tmp=$(mktemp -d /tmp/lumaris-deb-XXXXXX)
trap 'rm -rf "$tmp"; [ "$MODE" = install ] && dpkg -r lumaris >/dev/null 2>&1; true' EXIT

(cd "$BUILD" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1)
deb=$(ls "$tmp"/lumaris_*_amd64.deb 2>/dev/null | head -n1)
check "cpack builds lumaris_<version>_amd64.deb (${deb##*/})" test -n "$deb"
[ -n "$deb" ] || { cat "$tmp/cpack.log"; finish; }

if [ "$MODE" = lint ]; then
  files=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/bin/lumaris ./usr/bin/lumaris-wayland ./usr/libexec/xscreensaver/lumaris-xscreensaver \
           ./usr/share/xscreensaver/config/lumaris-xscreensaver.xml \
           ./usr/share/applications/lumaris-settings.desktop ./usr/share/metainfo/com.corvanta.lumaris.metainfo.xml \
           ./usr/share/man/man1/lumaris.1.gz ./usr/share/man/man1/lumaris-wayland.1.gz \
           ./usr/share/man/man6/lumaris-xscreensaver.6.gz \
           ./usr/share/doc/lumaris/changelog.gz ./usr/share/doc/lumaris/copyright \
           ./usr/share/locale/en/LC_MESSAGES/lumaris.mo \
           ./usr/lib/systemd/user/lumaris-wayland.service ./etc/xdg/autostart/lumaris-wayland.desktop; do
    check "the package holds ${f#.}" grep -qx "$f" <<<"$files"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  check "it depends on the shared libraries it links (${depends})" bash -c "grep -q libfltk1.3 <<<'$depends' && grep -q libx11-6 <<<'$depends' && grep -q libxext6 <<<'$depends' && grep -q libwayland-client0 <<<'$depends'"
  check "it recommends the IPA fonts and nothing else" test "$(dpkg-deb -f "$deb" Recommends)" = "fonts-ipafont-gothic, fonts-ipafont-mincho"
  check "it only suggests the daemons that start it" test "$(dpkg-deb -f "$deb" Suggests)" = "xscreensaver, swayidle"
  check "it names no Homepage" test -z "$(dpkg-deb -f "$deb" Homepage)"
  contact=$(sed -n 's/^#define LUMARIS_CONTACT "\(.*\)"$/\1/p' "$BUILD/generated/version/settings/version.h")
  check "its Maintainer is the version box's contact ($contact)" test "$(dpkg-deb -f "$deb" Maintainer)" = "Corvanta <$contact>"
  # apt shows a line that starts with one space as part of a paragraph.
  check "the long description's lines start with one space" bash -c "dpkg-deb -f '$deb' Description | tail -n +2 | grep -qv '^ [^ ]' && exit 1 || exit 0"

  # The daemon's settings tool finds a hack's options by the command's name.
  dpkg-deb -x "$deb" "$tmp/root"
  xml=$tmp/root/usr/share/xscreensaver/config/lumaris-xscreensaver.xml
  check "the options file names the command it is found by" grep -q '<screensaver name="lumaris-xscreensaver"' "$xml"
  check "the options file has its description" grep -q '<_description>' "$xml"

  lintian --pedantic -I --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
  # (Run as root it says so first; that is about the machine, not the package.)
  check "lintian --pedantic -I lists no line" bash -c "! grep -v '^running with root privileges is not recommended!\$' '$tmp/lintian.log'"
  appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/com.corvanta.lumaris.metainfo.xml" >"$tmp/appstream.log" 2>&1
  check "appstreamcli validate --no-net accepts the metainfo" test $? -eq 0
  # AppStream before 1.0 (Debian 12) does not know <developer> yet and says so.
  known='^$'
  appstreamcli --version | grep -qE 'version: 0\.' && known=': unknown-tag developer$'
  check "appstreamcli has no remark on it" bash -c "! grep -E '^[IWEP]: ' '$tmp/appstream.log' | grep -vE '$known'"
  check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$tmp/root/usr/share/applications/lumaris-settings.desktop"
  # Off until the user turns them on: the unit is not enabled by the package
  # (no maintainer script), the autostart entry is hidden.
  unit=$tmp/root/usr/lib/systemd/user/lumaris-wayland.service
  check "the user unit is part of the graphical session and starts the idle watch" bash -c \
    "grep -qx 'PartOf=graphical-session.target' '$unit' && grep -qx 'ExecStart=/usr/bin/lumaris-wayland --idle' '$unit'"
  check "... and nothing enables it (no maintainer scripts)" bash -c "! dpkg-deb -I '$deb' | grep -Eq ' (postinst|prerm|postrm)'"
  autostart=$tmp/root/etc/xdg/autostart/lumaris-wayland.desktop
  check "the autostart entry runs the idle watch and is hidden until enabled" bash -c \
    "grep -qx 'Exec=lumaris-wayland --idle' '$autostart' && grep -qx 'Hidden=true' '$autostart'"
  check "desktop-file-validate accepts the autostart entry" desktop-file-validate "$autostart"
  check "the autostart entry is a conffile" bash -c "dpkg-deb -I '$deb' conffiles | grep -qx /etc/xdg/autostart/lumaris-wayland.desktop"
  if [ "$FAILURES" -ne 0 ]; then
    echo "lintian said:"; cat "$tmp/lintian.log"
    echo "appstreamcli said:"; cat "$tmp/appstream.log"
  fi
  finish
  exit 0
fi

check "dpkg -i installs it" dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1
installed=$(dpkg -L lumaris | while read -r p; do [ -f "$p" ] && echo "$p"; done)
cd /
check "lumaris --help runs from /usr/bin and ends with 0" bash -c "env -i PATH=/usr/bin:/bin lumaris --help | grep -q '^usage: lumaris'"
check "lumaris-xscreensaver --help runs from libexec" bash -c "/usr/libexec/xscreensaver/lumaris-xscreensaver --help | grep -q '^usage:'"
check "lumaris-wayland --help runs from /usr/bin" bash -c "env -i PATH=/usr/bin:/bin lumaris-wayland --help | grep -q '^usage: lumaris-wayland'"
check "none names the build tree" bash -c "! ldd /usr/bin/lumaris /usr/bin/lumaris-wayland /usr/libexec/xscreensaver/lumaris-xscreensaver | grep -q '$BUILD'"
check "man lumaris works" bash -c "MANPAGER=cat man lumaris 2>/dev/null | grep -q 'sea scene'"
check "man 6 lumaris-xscreensaver works" bash -c "MANPAGER=cat man 6 lumaris-xscreensaver 2>/dev/null | grep -q 'XSCREENSAVER_WINDOW'"
check "man lumaris-wayland lists the stop rules' options" bash -c "MANPAGER=cat man lumaris-wayland 2>/dev/null | grep -q 'no-stop-on-move'"

check "dpkg -r removes it" dpkg -r lumaris >>"$tmp/dpkg.log" 2>&1
conffiles=" /etc/xdg/autostart/lumaris-wayland.desktop "
left=""
for p in $installed; do [[ "$conffiles" != *" $p "* ]] && [ -e "$p" ] && left="$left $p"; done
check "every file it installed but its conffile is gone${left:+ (left:$left)}" test -z "$left"
check "dpkg --purge removes the conffile too" bash -c "dpkg --purge lumaris >>'$tmp/dpkg.log' 2>&1 && ! test -e /etc/xdg/autostart/lumaris-wayland.desktop"
finish
