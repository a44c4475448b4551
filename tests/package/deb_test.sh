#!/usr/bin/env bash
# The Debian package, built by cpack from the build tree.
#   lint:    it holds the right files and dependencies, and Debian's tools
#            accept it: lintian --pedantic -I without a line, appstreamcli,
#            desktop-file-validate.
#   install: dpkg installs it, the programs run from /usr without the build
#            tree and the man pages work; dpkg -r removes every file. It goes
#            into a throwaway root (dpkg --root) and leaves this machine's
#            own system alone, unless LUMARIS_PACKAGE_INSTALL=system asks
#            for the real install (CI does, in its fresh Debian), which
#            needs root and no lumaris package installed before.
# Usage: deb_test.sh BUILD-DIR lint|install
set -uo pipefail
BUILD=$1
MODE=$2
source "$(dirname "$0")/../check_lib.sh"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
system=0
[ "$MODE" = install ] && [ "${LUMARIS_PACKAGE_INSTALL:-}" = system ] && system=1
if [ "$system" = 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root (LUMARIS_PACKAGE_INSTALL=system installs the package on this machine)"
  exit 77
fi
if [ "$system" = 1 ] && dpkg-query -W -f='${Status}' lumaris 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a lumaris package is installed already; it is left alone"
  exit 77
fi
tmp=$(mktemp -d /tmp/lumaris-deb-XXXXXX)
trap 'rm -rf "$tmp"; [ "$system" = 1 ] && dpkg -r lumaris >/dev/null 2>&1; true' EXIT

(cd "$BUILD" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1)
deb=$(ls "$tmp"/lumaris_*_amd64.deb 2>/dev/null | head -n1)
check "cpack builds lumaris_<version>_amd64.deb (${deb##*/})" test -n "$deb"
[ -n "$deb" ] || { cat "$tmp/cpack.log"; finish; }

if [ "$MODE" = lint ]; then
  files=$(dpkg-deb -c "$deb" | awk '{print $6}')
  icons=""
  for size in 16 22 24 32 48 64 128 256; do icons="$icons ./usr/share/icons/hicolor/${size}x${size}/apps/lumaris.png"; done
  for f in ./usr/bin/lumaris ./usr/bin/lumaris-wayland ./usr/bin/lumaris-snapshot \
           ./usr/libexec/xscreensaver/lumaris-xscreensaver ./usr/share/man/man1/lumaris-snapshot.1.gz $icons \
           ./usr/share/xscreensaver/config/lumaris-xscreensaver.xml \
           ./usr/share/applications/lumaris-settings.desktop ./usr/share/applications/screensavers/lumaris.desktop \
           ./usr/share/metainfo/com.corvanta.lumaris.metainfo.xml \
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
  check "... ending with its author and year, as Debian's hacks' do" grep -qx 'Written by Corvanta; [0-9]\{4\}\.' "$xml"
  for entry in usr/share/applications/lumaris-settings.desktop usr/share/applications/screensavers/lumaris.desktop \
               etc/xdg/autostart/lumaris-wayland.desktop; do
    check "${entry##*/} names the package's icon" grep -qx 'Icon=lumaris' "$tmp/root/$entry"
  done
  # The icons are the drawing lumaris.scr's icon is made of: its 32 pixels
  # equal the Windows icon's, and each has its directory's size.
  if command -v icotool >/dev/null; then
    icotool -x -w 32 -h 32 -o "$tmp/ico32.png" "$SOURCE/cmake/packaging/lumaris.ico" 2>/dev/null
    differ=$(compare -metric AE "$tmp/ico32.png" "$tmp/root/usr/share/icons/hicolor/32x32/apps/lumaris.png" null: 2>&1)
    check "the 32-pixel icon is the Windows icon's 32-pixel image ($differ pixels differ)" test "$differ" = 0
  else
    echo "SKIP: icotool is not installed (scripts/deps.sh test installs it); the icon is not compared"
  fi
  for size in 16 22 24 32 48 64 128 256; do
    png=$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/lumaris.png
    check "the ${size}x${size} icon is ${size}x${size}" test "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}"
  done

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
  mate=$tmp/root/usr/share/applications/screensavers/lumaris.desktop
  check "desktop-file-validate accepts MATE's saver entry" desktop-file-validate "$mate"
  check "... which runs the front end where it is installed" bash -c \
    "grep -qx 'Exec=/usr/libexec/xscreensaver/lumaris-xscreensaver' '$mate' && test -x '$tmp/root/usr/libexec/xscreensaver/lumaris-xscreensaver'"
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

# The installed system: this machine's own, or a throwaway root holding the
# package alone (the programs run on this machine's libraries).
if [ "$system" = 1 ]; then
  root="" dpkg=(dpkg)
else
  root=$tmp/system
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
  : >"$root/var/lib/dpkg/status"
  dpkg=(dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-depends --force-not-root)
  echo "(into the throwaway root $root; LUMARIS_PACKAGE_INSTALL=system installs it on this machine)"
fi
logged() { "$@" >>"$tmp/dpkg.log" 2>&1; }
check "dpkg -i installs it" logged "${dpkg[@]}" -i "$deb"
installed=$("${dpkg[@]}" -L lumaris 2>/dev/null | while read -r p; do [ -f "$root$p" ] && echo "$p"; done)
check "it installed files ($(wc -w <<<"$installed"))" test -n "$installed"
bin=$root/usr/bin
cd /
check "lumaris --help runs from /usr/bin and ends with 0" bash -c "env -i PATH='$bin':/bin '$bin/lumaris' --help | grep -q '^usage: lumaris'"
check "lumaris-xscreensaver --help runs from libexec" bash -c "'$root/usr/libexec/xscreensaver/lumaris-xscreensaver' --help | grep -q '^usage:'"
check "lumaris-wayland --help runs from /usr/bin" bash -c "env -i PATH='$bin':/bin '$bin/lumaris-wayland' --help | grep -q '^usage: lumaris-wayland'"
check "lumaris-snapshot draws a picture from /usr/bin" bash -c \
  "env -i PATH='$bin':/bin HOME='$tmp' '$bin/lumaris-snapshot' --size 64x48 --time 12:00 --out '$tmp/shot.png' && test -s '$tmp/shot.png'"
check "none names the build tree" bash -c "! ldd '$bin/lumaris' '$bin/lumaris-wayland' '$bin/lumaris-snapshot' '$root/usr/libexec/xscreensaver/lumaris-xscreensaver' | grep -q '$BUILD'"
man_page() { MANPAGER=cat MANPATH="$root/usr/share/man" man "$@" 2>/dev/null; }
check "man lumaris works" bash -c "$(declare -f man_page); root='$root'; man_page lumaris | grep -q 'sea scene'"
check "man 6 lumaris-xscreensaver works" bash -c "$(declare -f man_page); root='$root'; man_page 6 lumaris-xscreensaver | grep -q 'XSCREENSAVER_WINDOW'"
check "man lumaris-wayland lists the stop rules' options" bash -c "$(declare -f man_page); root='$root'; man_page lumaris-wayland | grep -q 'no-stop-on-move'"
check "man lumaris-snapshot works" bash -c "$(declare -f man_page); root='$root'; man_page lumaris-snapshot | grep -q 'without a display'"

check "dpkg -r removes it" logged "${dpkg[@]}" -r lumaris
conffiles=" /etc/xdg/autostart/lumaris-wayland.desktop "
left=""
for p in $installed; do [[ "$conffiles" != *" $p "* ]] && [ -e "$root$p" ] && left="$left $p"; done
check "every file it installed but its conffile is gone${left:+ (left:$left)}" test -z "$left"
logged "${dpkg[@]}" --purge lumaris
check "dpkg --purge removes the conffile too" test ! -e "$root/etc/xdg/autostart/lumaris-wayland.desktop"
[ "$FAILURES" -eq 0 ] || { echo "dpkg said:"; cat "$tmp/dpkg.log"; }
finish
