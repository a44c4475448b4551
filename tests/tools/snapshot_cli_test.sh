#!/usr/bin/env bash
# lumaris-snapshot's command line: bad options give usage and a non-zero exit;
# good ones write PNGs of the asked size, and the user's settings file is
# read but never written.
# Usage: snapshot_cli_test.sh PATH/TO/lumaris-snapshot [PATH/TO/fake_wall_clock.so]
set -uo pipefail
SNAPSHOT=$1
FAKE_CLOCK=${2:-}
tmp=$(mktemp -d /tmp/lumaris-snapshot-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config"
source "$(dirname "$0")/../check_lib.sh"

for bad in "" "--out" "--size 10 --out $tmp/x.png" "--size 0x5 --out $tmp/x.png" "--time 24:00 --out $tmp/x.png" \
           "--time 7 --out $tmp/x.png" "--date 2026-13-01 --out $tmp/x.png" "--date 2024-02-30 --out $tmp/x.png" \
           "--date 2023-02-29 --out $tmp/x.png" "--set speed --out $tmp/x.png" \
           "--set nosuch=1 --out $tmp/x.png" "--frames 0 --out $tmp/x.png" "--out-dir $tmp" "--local --out $tmp/x.png" \
           "--bogus 1 --out $tmp/x.png"; do
  # shellcheck disable=SC2086
  "$SNAPSHOT" $bad >"$tmp/out" 2>"$tmp/err"
  rc=$?
  check "'$bad' is refused with usage" test "$rc" -ne 0 -a -s "$tmp/err" -a ! -e "$tmp/x.png"
  grep -q "usage:" "$tmp/err" || fail "no usage for '$bad'"
done

"$SNAPSHOT" --help >"$tmp/out" 2>"$tmp/err"
check "--help prints the usage and ends with 0" test $? -eq 0 -a ! -s "$tmp/err"
grep -q "^usage:" "$tmp/out" || fail "no usage on stdout for --help"
"$SNAPSHOT" --size 16384x16384 --out "$tmp/x.png" >"$tmp/out" 2>"$tmp/err"
check "a size beyond 2^26 pixels is refused" test $? -ne 0 -a ! -e "$tmp/x.png"
grep -q "2^26 pixels" "$tmp/err" || fail "no word on the size limit"
check "a picture without a settings file" "$SNAPSHOT" --size 32x24 --out "$tmp/none.png"
check "creates no settings directory" test ! -e "$XDG_CONFIG_HOME"
# A hang guard, not a timing: stepping every 10 ms tick of these intervals takes hours.
for speed in 4294967295 2147483647; do
  check "speed $speed renders its frames" timeout 60 "$SNAPSHOT" --size 32x24 --frames 3 --set speed=$speed --out "$tmp/slow.png"
done

# Without --ticks the counter runs as the saver's: at the slider's most an
# airplane flies in these frames at 100 and at 500 ms a frame alike.
for speed in 100 500; do
  "$SNAPSHOT" --size 640x480 --time 12:00 --set airplane=1000 --set speed=$speed --frames 40 --out "$tmp/plane.png"
  convert "$tmp/plane.png" -crop 640x300+0+0 +repage "$tmp/sky.png"
  n=$(colour_count "$tmp/sky.png" "#BEBEBE" "#C8C8C8" "#DCDCE6")
  check "without --ticks an airplane flies at speed $speed ($n pixels of it)" test "$n" -ge 6
done

mkdir -p "$XDG_CONFIG_HOME/lumaris"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"seagull"=dword:00000001\r\n' \
  > "$XDG_CONFIG_HOME/lumaris/registry.reg"
before=$(md5sum < "$XDG_CONFIG_HOME/lumaris/registry.reg")
check "a 320x200 noon picture is written" "$SNAPSHOT" --size 320x200 --time 12:25 --set airplane=1000 --out "$tmp/noon.png"
check "it is 320x200" test "$(identify -format '%wx%h' "$tmp/noon.png")" = 320x200
check "the user's settings file is unchanged" test "$(md5sum < "$XDG_CONFIG_HOME/lumaris/registry.reg")" = "$before"
mkdir -p "$tmp/seq"
check "--out-dir with --every writes a numbered sequence" "$SNAPSHOT" --size 64x48 --frames 6 --every 2 --out-dir "$tmp/seq"
check "frames 2, 4 and 6" test "$(ls "$tmp/seq" | tr '\n' ' ')" = "frame-00002.png frame-00004.png frame-00006.png "
check "--local --time and --date are taken (a leap day too)" "$SNAPSHOT" --size 64x48 --local --time 23:10 --date 2024-02-29 --out "$tmp/n.png"
# The wall clock past 2262-04-11 (where 64 bits of nanoseconds end): noon of
# 9999-12-31 on the clock draws what --time 12:00 --date 9999-12-31 draws.
if [ -n "$FAKE_CLOCK" ]; then
  TZ=UTC "$SNAPSHOT" --size 160x120 --seed 1 --time 12:00 --date 9999-12-31 --out "$tmp/noon-9999.png"
  TZ=UTC FAKE_WALL_CLOCK_SECONDS=253402257600 LD_PRELOAD="$FAKE_CLOCK" "$SNAPSHOT" --size 160x120 --seed 1 --out "$tmp/clock-9999.png"
  check "a wall clock at 9999-12-31 12:00 draws noon" cmp -s "$tmp/noon-9999.png" "$tmp/clock-9999.png"
fi
# A write that fails (a full device: the flush or the close fails) is an error,
# and the device stays. As root the test uses a copy of /dev/full of its own.
full=/dev/full
if [ "$(id -u)" = 0 ] && mknod "$tmp/full" c 1 7 2>/dev/null; then full=$tmp/full; fi
"$SNAPSHOT" --size 64x48 --out "$full" 2>"$tmp/err"
check "--out on a full device ends with 1" test $? -eq 1
check "and says why" grep -q "No space left on device" "$tmp/err"
check "and leaves the device in place" test -c "$full"
"$SNAPSHOT" --size 64x48 --out "$tmp/no-such-dir/x.png" 2>"$tmp/err"
check "--out into a missing directory ends with 1" test $? -eq 1
finish
