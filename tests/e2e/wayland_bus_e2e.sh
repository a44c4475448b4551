#!/usr/bin/env bash
# lumaris-wayland's idle watch against stand-ins on private buses (fake_bus),
# under a display that offers no idle protocol (fake_compositor), so the
# watch takes GNOME's idle monitor on the session bus:
#   - signals count only from the monitor's own connection, RemoveWatch at
#     the end; a monitor that goes and comes back gets its watches again,
#     and the watch says so;
#   - a stopped bus daemon, a monitor that never answers or answers after 60 s, a session manager
#     that never answers, wrong types and floods: the watch goes on (or ends
#     with a clear word), and SIGTERM ends it within a second in each;
#   - with logind's stand-in as the system bus: no saver while the session's
#     LockedHint holds, a lock ends a running saver, a saver started under
#     a lock ends at once.
# Usage: wayland_bus_e2e.sh PATH/TO/lumaris-wayland PATH/TO/fake_bus PATH/TO/fake_compositor
set -euo pipefail
source "$(dirname "$0")/../check_lib.sh"
source "$(dirname "$0")/wayland_user_lib.sh"
FRONT=$1
FAKE=$2
COMPOSITOR=$3
require_tools dbus-daemon pgrep
TMP=$(mktemp -d /tmp/lumaris-bus-e2e-XXXXXX)
PIDS=()
cleanup() {
  [ ${#PIDS[@]} -eq 0 ] || kill "${PIDS[@]}" 2>/dev/null || true
  sleep 0.2
  rm -rf "$TMP"
}
trap cleanup EXIT
# A stand-in that ended makes its feed a broken pipe: a failed check, not the script's end.
trap '' PIPE
RUN=$TMP/run
mkdir -m 700 "$RUN"
HOME_DIR=$TMP/home
noon_settings "$HOME_DIR"
dbus-daemon --session --address="unix:path=$TMP/session-bus" --nofork --nopidfile 2>/dev/null &
SESSION_DAEMON=$!
PIDS+=($!)
dbus-daemon --session --address="unix:path=$TMP/system-bus" --nofork --nopidfile 2>/dev/null &
SYSTEM_DAEMON=$!
PIDS+=($!)
XDG_RUNTIME_DIR=$RUN "$COMPOSITOR" wayland-fake &
PIDS+=($!)
poll 5 test -S "$TMP/session-bus" -a -S "$TMP/system-bus" -a -S "$RUN/wayland-fake" ||
  { echo "SKIP: no private bus or display could be started"; exit 77; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$TMP/session-bus
# Without a system bus unless a case asks for logind's stand-in.
SYSTEM_BUS=unix:path=$TMP/no-system-bus
SESSION_ID=

# stand_in NAME ROLE ARGS...: a fresh fake_bus, told lines through the FIFO
# $TMP/NAME.in (kept open on a descriptor of its own), its words in $TMP/NAME.log.
declare -A FEED STAND_IN
stand_in() {
  local name=$1 fd
  shift
  if [ -n "${FEED[$name]:-}" ]; then
    eval "exec ${FEED[$name]}>&-"
    kill "${STAND_IN[$name]}" 2>/dev/null || true
    wait "${STAND_IN[$name]}" 2>/dev/null || true
  fi
  rm -f "$TMP/$name.in"
  mkfifo "$TMP/$name.in"
  DBUS_SYSTEM_BUS_ADDRESS=$SYSTEM_BUS "$FAKE" "$@" <"$TMP/$name.in" >"$TMP/$name.log" 2>&1 &
  PIDS+=($!)
  STAND_IN[$name]=$!
  exec {fd}<>"$TMP/$name.in"
  FEED[$name]=$fd
  poll 25 grep -q '^ready' "$TMP/$name.log" || fail "the stand-in $* started"
}
# tell NAME LINE: the stand-in has done LINE.
tell() {
  local before
  before=$(grep -c "^did $2\$" "$TMP/$1.log" || true)
  echo "$2" >&"${FEED[$1]}" || true
  poll 30 bash -c "[ \$(grep -c '^did $2\$' '$TMP/$1.log') -gt $before ]" || fail "the stand-in $1 did $2"
}
asked() { [ "$(grep -c "^$2" "$TMP/$1.log" || true)" -ge "$3" ]; }  # asked NAME WORDS N: N times or more
said() { grep -q "$1" "$TMP/watch.log"; }

# watch ARGS...: the front end (--idle 1: the watch) as $WATCH, its words in $TMP/watch.log.
watch() {
  : >"$TMP/watch.log"
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUN" WAYLAND_DISPLAY=wayland-fake \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS" \
    ${SESSION_ID:+XDG_SESSION_ID=$SESSION_ID} ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$FRONT" "$@" >>"$TMP/watch.log" 2>&1 &
  WATCH=$!
  PID=$WATCH
  PIDS+=($!)
}
saver_runs() { pgrep -P "$WATCH" >/dev/null; }
saver_gone() { ! saver_runs; }
no_saver_for() { ! poll "$1" saver_runs; }
saver_stays() { sleep "$1"; saver_runs; }
watch_stays() { sleep "$1"; kill -0 "$WATCH"; }
# ends_on_sigterm: within a second, with 0.
ends_on_sigterm() {
  kill -TERM "$WATCH"
  ended_with 1 0
}

# A session bus that answers nothing at all (its daemon stopped once the
# monitor's stand-in is on it).
stand_in monitor monitor normal
kill -STOP "$SESSION_DAEMON"
watch --idle 1
# Connected to the display and to the bus: two sockets.
poll 10 bash -c "[ \$(ls -l /proc/$WATCH/fd 2>/dev/null | grep -c socket:) -ge 2 ]" || true
sleep 0.5
check "SIGTERM ends the watch within a second, with 0, while the session bus is stopped" ends_on_sigterm
kill -CONT "$SESSION_DAEMON"

# Signals from the monitor alone; the end of the watch takes its watches away.
stand_in monitor monitor normal
watch --idle 1
check "the watch registers an idle watch with the monitor" poll 5 asked monitor "AddIdleWatch" 1
tell monitor "stranger idle"
check "WatchFired from another connection than the monitor's starts no saver" no_saver_for 2
tell monitor idle
check "the monitor's own WatchFired starts the saver" poll 5 saver_runs
tell monitor "stranger active"
check "... another connection's WatchFired does not end it" saver_stays 1.5
tell monitor active
check "the monitor's user-active watch ends it" poll 5 saver_gone
tell monitor wrong-signals
check "WatchFired with wrong arguments is passed over" no_saver_for 2
tell monitor idle
check "the next idle starts the saver again" poll 5 saver_runs
check "SIGTERM ends the watch and its saver within a second, with 0" ends_on_sigterm
check "... and the watch takes its watches away" poll 5 asked monitor "called RemoveWatch" 1

# The monitor goes and comes back (a new connection), also while the saver shows.
stand_in monitor monitor normal
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 1 || true
tell monitor vanish
check "the watch says the monitor went away" poll 5 said "IdleMonitor went away; the watch waits for it to come back"
check "... and stays" kill -0 "$WATCH"
tell monitor return
check "when it returns the watch registers its idle watch again" poll 5 asked monitor "AddIdleWatch" 2
check "... saying so" poll 5 said "IdleMonitor is back; its idle watch is registered again"
tell monitor idle
check "... and the new watch starts the saver" poll 5 saver_runs
tell monitor vanish
tell monitor return
check "a monitor returning while the saver shows gets both watches again" poll 5 asked monitor "AddUserActiveWatch" 2
tell monitor active
check "... and its user-active watch ends the saver" poll 5 saver_gone
check "SIGTERM ends the watch within a second, with 0" ends_on_sigterm

# A monitor that never answers.
stand_in monitor monitor silent
watch --idle 1
check "a monitor that never answers: the watch says so after its deadline" poll 10 said "did not answer AddIdleWatch"
check "... and asks again" poll 5 asked monitor "called AddIdleWatch" 2
check "SIGTERM ends the watch within a second, with 0, while the monitor never answers" ends_on_sigterm

# A session manager that never answers IsInhibited.
stand_in monitor monitor quiet-session
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 1 || true
tell monitor idle
check "a session manager that never answers: the saver starts after its deadline" poll 8 saver_runs
tell monitor active
poll 5 saver_gone || true
tell monitor idle
check "... and SIGTERM ends the watch within a second while IsInhibited waits" ends_on_sigterm

# Inhibited idling keeps the saver away until it ends.
stand_in monitor monitor normal
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 1 || true
tell monitor "inhibit on"
tell monitor idle
check "while the session manager inhibits idling no saver starts" no_saver_for 2
tell monitor "inhibit off"
check "... and once it no longer does the saver starts" poll 10 saver_runs
check "SIGTERM ends the watch and its saver within a second, with 0" ends_on_sigterm

# Wrong types.
stand_in monitor monitor wrong-watch
watch --idle 1
check "a monitor answering AddIdleWatch with a string: the watch ends with 1" ended_with 8 1
check "... saying the monitor refused an idle watch" said "IdleMonitor refused an idle watch"
stand_in monitor monitor wrong-replies
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 1 || true
tell monitor idle
check "IsInhibited answered with a string counts as not inhibited: the saver starts" poll 8 saver_runs
tell monitor active
check "... the user-active watch answered with a string ends nothing, the watch stays" watch_stays 1
check "SIGTERM ends the watch and its saver within a second, with 0" ends_on_sigterm

# Floods of signals for watches nobody has.
stand_in monitor monitor normal
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 1 || true
echo "flood 200000" >&"${FEED[monitor]}"
tell monitor idle
check "after a flood of 200000 WatchFired the monitor's own starts the saver" poll 20 saver_runs
echo "flood 300000" >&"${FEED[monitor]}"
sleep 1
check "SIGTERM ends the watch and its saver within a second during a flood" ends_on_sigterm

# An answer after 60 s: its watch is not the watch's any more.
stand_in monitor monitor late 60
watch --idle 1
check "an AddIdleWatch not answered in time is asked again" poll 10 asked monitor "AddIdleWatch" 2
check "... the late answer comes after 60 s" poll 70 asked monitor "answered late" 1
tell monitor "fire 1"
check "... and the watch of the late answer starts no saver" no_saver_for 2
tell monitor "fire 2"
check "... the watch answered in time does" poll 5 saver_runs
check "SIGTERM ends the watch and its saver within a second, with 0" ends_on_sigterm

# logind's stand-in on the system bus.
SYSTEM_BUS=unix:path=$TMP/system-bus
SESSION_ID=c7
stand_in monitor monitor normal
stand_in logind logind locked
watch --idle 1
check "the watch asks logind for the session of XDG_SESSION_ID" poll 5 asked logind "GetSession c7" 1
poll 5 asked monitor "AddIdleWatch" 1 || true
tell monitor idle
check "idle under a session lock starts no saver" no_saver_for 2
check "... saying why" said "the session is locked; no saver until it is unlocked"
tell logind unlock
tell monitor active
tell monitor idle
check "unlocked, the next idle starts the saver" poll 5 saver_runs
tell logind lock
check "a lock ends the saver" poll 3 saver_gone
check "... saying why" said "the session is locked; the saver ends"
tell logind unlock
tell monitor active
tell monitor idle
check "unlocked again, the next idle starts it again" poll 5 saver_runs
tell logind invalidate-lock
check "a lock told by an invalidated LockedHint ends it too" poll 3 saver_gone
check "SIGTERM ends the watch within a second, with 0" ends_on_sigterm
SESSION_ID=
stand_in logind logind locked
watch
check "a saver started under a lock ends at once with 0" ended_with 3 0
check "... having asked logind for the session \"auto\"" asked logind "GetSession auto" 1
stand_in logind logind unlocked
watch
check "a saver started alone while unlocked stays" watch_stays 1
tell logind lock
check "... and ends with 0 at a lock" ended_with 3 0

# A system bus that answers nothing: the watch and the saver go on as without one.
stand_in logind logind unlocked
kill -STOP "$SYSTEM_DAEMON"
watch --idle 1
poll 5 asked monitor "AddIdleWatch" 2 || true
tell monitor idle
check "with the system bus stopped the monitor's idle starts the saver" poll 5 saver_runs
check "SIGTERM ends the watch and its saver within a second, with 0" ends_on_sigterm
kill -CONT "$SYSTEM_DAEMON"
finish
