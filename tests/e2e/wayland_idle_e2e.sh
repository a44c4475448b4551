#!/usr/bin/env bash
# lumaris-wayland's own idle watch and its single instance under a headless
# sway (whose idle protocol is org_kde_kwin_idle), as an unprivileged user:
# --idle 2 starts the saver after 2 s without input, a key ends it, and it
# starts again after the next 2 s; a visible window holding an idle
# inhibitor keeps it away; a second watch and nineteen of twenty savers
# started at once on one display exit 0 at once; SIGTERM ends the watch and
# its saver with 0; an inhibitor that comes and goes while the saver shows
# leaves the watch as it was, and a saver that failed waits for the next
# input; a saver started while swaylock holds the
# screen ends at the first key and swaylock stays; the copies end with a
# supervisor killed outright; SIGTERM is answered while a stopped compositor
# keeps start-up waiting; a scale-1.5 output shows the snapshot at its pixel
# size; with logind's stand-in on a private bus as the system bus, a session
# lock ends the copies on every output and a saver started under it shows none.
# Usage: wayland_idle_e2e.sh PATH/TO/lumaris-wayland PATH/TO/lumaris-snapshot PATH/TO/virtual_pointer PATH/TO/test_client PATH/TO/fake_bus
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
FRONT=$1
SNAPSHOT=$2
POINTER=$3
CLIENT=$4
FAKE_BUS=$5
skip_unless_root "the compositor is started as another user"
require_tools sway swaymsg swaylock grim wtype convert compare
EXTRA_PIDS=()
cleanup_more() { [ ${#EXTRA_PIDS[@]} -eq 0 ] || kill "${EXTRA_PIDS[@]}" 2>/dev/null || true; }
source "$(dirname "$0")/wayland_lib.sh"

# The watch is one process; with the saver running, a supervisor and a copy
# per output (two) join it.
WATCH_ONLY=1 WITH_SAVER=4
# background NAME COMMAND...: as the user, in the background; its pid in NAME.
background() {
  local name=$1; shift
  user_command "$@"
  "${CMD[@]}" >>"$TMP/other.log" 2>&1 &
  printf -v "$name" %s "$!"
  EXTRA_PIDS+=("$!")
}

start --idle 2
WATCH=$PID
sleep 1
check "the watch alone runs before 2 s without input" copies_are -eq $WATCH_ONLY
check "after 2 s without input it starts the saver on every output" poll 10 copies_are -eq $WITH_SAVER
check "... which draws the scene" poll 10 same_sky HEADLESS-2 1024x768
key
check "a key ends the saver, the watch stays" poll 5 copies_are -eq $WATCH_ONLY
check "... and after the next 2 s without input it starts again" poll 10 copies_are -eq $WITH_SAVER
user_command "$FRONT" --idle 5
second_rc=0
timeout 2 "${CMD[@]}" 2>"$TMP/second.log" || second_rc=$?
check "a second watch on the same display exits 0 at once" test "$second_rc" = 0
check "... saying why" grep -q "an idle watch runs on this display already" "$TMP/second.log"
user_command "$FRONT"
second_rc=0
timeout 2 "${CMD[@]}" || second_rc=$?
check "a second saver on the same display exits 0 at once" test "$second_rc" = 0
kill -TERM "$WATCH"
PID=$WATCH
check "SIGTERM ends the watch and its saver with 0" ended_with 3 0
check "... no copy is left" poll 3 copies_are -eq 0

# A video player's inhibitor on a visible window: no saver while it is held.
background INHIBITOR "$CLIENT" inhibit
poll 5 grep -q inhibiting "$TMP/other.log" || true
start --idle 2
WATCH=$PID
sleep 5
check "an idle inhibitor on a visible window keeps the saver away (5 s)" copies_are -eq $WATCH_ONLY
kill "$INHIBITOR"
check "... once it is gone, the saver starts after 2 s" poll 10 copies_are -eq $WITH_SAVER
kill -TERM "$WATCH"
PID=$WATCH
ended_with 3 0 || true

# An inhibitor that comes while the saver shows (org_kde_kwin_idle then
# tells no input until the next after it is gone): with the key before or
# after its end, the saver stays away while it is held and comes again 2 s
# after both, without more input.
for order in "key, then the inhibitor's end" "the inhibitor's end, then the key"; do
  before=$FAILURES
  start --idle 2
  WATCH=$PID
  poll 10 copies_are -eq $WITH_SAVER || true
  : >"$TMP/other.log"
  background INHIBITOR "$CLIENT" inhibit
  poll 5 grep -q inhibiting "$TMP/other.log" || true
  sleep 0.5
  if [ "${order%%,*}" = key ]; then
    key
    poll 5 copies_are -eq $WATCH_ONLY || true
    sleep 3
    check "an inhibitor while the saver shows, then a key: no saver while it stays (3 s)" copies_are -eq $WATCH_ONLY
  fi
  kill "$INHIBITOR"
  sleep 0.5
  [ "${order%%,*}" = key ] || { key; poll 5 copies_are -eq $WATCH_ONLY || true; }
  check "an inhibitor while the saver shows ($order): the saver ended" copies_are -eq $WATCH_ONLY
  check "... and comes again after 2 s without input" poll 6 copies_are -eq $WITH_SAVER
  kill -TERM "$WATCH"
  PID=$WATCH
  ended_with 3 0 || true
  # Each start begins front.log afresh: what this watch said, while it is there.
  [ "$FAILURES" = "$before" ] || { echo "--- the watch said ($order):"; cat "$TMP/front.log"; }
done

# A saver that fails (its supervisor killed outright) is not started again
# before the next input, and the watch says why.
start --idle 2
WATCH=$PID
poll 10 copies_are -eq $WITH_SAVER || true
kill -9 $(pgrep -P "$WATCH")
check "a saver killed outright: the watch says it starts again after the next input" \
  poll 3 grep -q "the saver ended by signal 9; it starts again after the next input" "$TMP/front.log"
sleep 4
check "... and starts none before it (4 s)" copies_are -eq $WATCH_ONLY
key
check "... the next input's idle time starts it again" poll 6 copies_are -eq $WITH_SAVER
kill -TERM "$WATCH"
PID=$WATCH
ended_with 3 0 || true

# Started at once on one display, twenty savers give one.
pids=()
for _ in $(seq 20); do
  user_command "$FRONT"
  "${CMD[@]}" >>"$TMP/twenty.log" 2>&1 &
  pids+=($!)
done
zero=0 others=0
sleep 3
for pid in "${pids[@]}"; do
  if ! kill -0 "$pid" 2>/dev/null; then
    code=0; wait "$pid" || code=$?
    [ "$code" = 0 ] && zero=$((zero + 1)) || others=$((others + 1))
  fi
done
check "of twenty savers started at once nineteen exit 0 ($zero with 0, $others otherwise)" test "$zero/$others" = 19/0
check "... one saver covers the outputs (a supervisor and two copies)" copies_are -eq 3
key
poll 5 copies_are -eq 0 || true

# The supervisor killed outright takes its copies along.
start
poll 10 copies_are -eq 3 || true
kill -9 "$PID"
wait "$PID" 2>/dev/null || true
check "kill -9 of the supervisor leaves no copy within 2 s" poll 2 copies_are -eq 0

# A compositor stopped before start-up does not keep SIGTERM waiting.
kill -STOP "$SWAY_PID"
start
sleep 0.5
kill -TERM "$PID"
check "SIGTERM during a stopped compositor's start-up ends the saver within 1 s with 0" ended_with 1 0
start --idle 2
sleep 0.5
kill -TERM "$PID"
check "... and the watch" ended_with 1 0
kill -CONT "$SWAY_PID"

# Scale 1.5: drawn at the output's pixel size and shown through a viewport
# (at a mode whose logical size is whole, 800x512: sway 1.7 rounds a
# fractional one down and so scales any surface by a pixel). Before the
# locker: sway 1.10 keeps a session whose locker was killed locked, and
# shows red.
as_user swaymsg output HEADLESS-2 mode 1200x768 scale 1.5 >/dev/null
start
check "a scale-1.5 output shows the snapshot at its pixel size (1200x768)" poll 10 same_sky HEADLESS-2 1200x768
key
ended_with 5 0 || true

# A locker holds the screen and the keyboard: the saver the watch starts
# over it ends at the first key, told by the idle protocol; the locker stays.
lasting_keyboard off
background LOCKER swaylock --color 000040
sleep 1
check "swaylock runs" kill -0 "$LOCKER"
start --idle 2
WATCH=$PID
check "under swaylock the watch starts the saver" poll 10 copies_are -eq $WITH_SAVER
sleep 1
key
check "... the first key ends it" poll 5 copies_are -eq $WATCH_ONLY
check "... and swaylock is still running" kill -0 "$LOCKER"
kill -TERM "$WATCH"
PID=$WATCH
ended_with 3 0 || true
kill "$LOCKER" 2>/dev/null || true
lasting_keyboard on

no_copy_for() { ! poll "$1" copies_are -gt 1; }  # more than the supervisor
# logind's LockedHint, from a stand-in on a private bus taken as the system bus.
cp "$FAKE_BUS" "$TMP/fake_bus"
background SYSTEM_BUS dbus-daemon --session --address="unix:path=$RUN/system-bus" --nofork --nopidfile
poll 5 test -S "$RUN/system-bus" || true
SESSION_ENV+=(DBUS_SYSTEM_BUS_ADDRESS=unix:path=$RUN/system-bus)
mkfifo -m 666 "$TMP/logind.in"
exec {LOGIND}<>"$TMP/logind.in"
background LOGIND_PID bash -c 'exec "$0" logind unlocked <"$1"' "$TMP/fake_bus" "$TMP/logind.in"
poll 5 grep -q '^ready' "$TMP/other.log" || true
start
check "with logind's session unlocked the saver shows on every output" poll 10 copies_are -eq 3
echo lock >&"$LOGIND"
check "a session lock ends the copies on every output" poll 5 copies_are -eq 0
check "... and the saver with 0" ended_with 3 0
start
check "a saver started under the lock starts no copy" no_copy_for 2
check "... and ends with 0" ended_with 3 0
echo unlock >&"$LOGIND"
start --idle 2
WATCH=$PID
check "unlocked, the watch starts the saver after 2 s" poll 10 copies_are -eq $WITH_SAVER
echo lock >&"$LOGIND"
check "... a lock ends it, the watch stays" poll 5 copies_are -eq $WATCH_ONLY
kill -TERM "$WATCH"
check "... and SIGTERM ends the watch with 0" ended_with 3 0

if [ "$FAILURES" -ne 0 ]; then
  echo "--- the front end said:"; cat "$TMP/front.log"
  echo "--- other clients said:"; cat "$TMP/other.log" 2>/dev/null || true
  echo "--- sway said (last lines):"; tail -20 "$TMP/sway.log"
fi
finish
