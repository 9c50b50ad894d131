#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program against X displays that cannot be used, with no Wayland
# display to fall back to:
#   1. an X server that accepts the connection and never answers;
#   2. a display number where no X server listens;
#   3. as 1, with QT_QPA_PLATFORM=xcb chosen by the user.
# Each must end by itself with status 1 (not an abort, and not a hang: it
# gives up on the display after a few seconds, and one still running after a
# minute is killed) and one line on standard error that names the display.
# Usage: e2e_display.sh PATH_TO_ORIFICE
set -uo pipefail
program=${1:?usage: e2e_display.sh PATH_TO_ORIFICE}

# Seconds after which a program or a helper that has not done its part hangs
# (long enough for the sanitizer build on a loaded 2-core machine).
hang_limit=60
scratch=$(mktemp -d)
server_pid=""
socket=""
finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$scratch"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Two display numbers that no X server holds.
free=()
for n in $(seq 300 400); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
    free+=("$n")
    [ "${#free[@]}" = 2 ] && break
  fi
done
[ "${#free[@]}" = 2 ] || fail "no free X display numbers between 300 and 400"
silent=${free[0]}
absent=${free[1]}

# 1. A server that takes connections on :$silent and never says a word.
mkdir -p /tmp/.X11-unix
socket=/tmp/.X11-unix/X$silent
python3 - "$socket" <<'PY' &
import signal, socket, sys
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
PY
server_pid=$!
started=$SECONDS
while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
  [ -S "$socket" ] && break
  sleep 0.1
done
[ -S "$socket" ] || fail "the silent X server did not start"

mkdir -m 700 "$scratch/runtime"
# run WHAT DISPLAY ENV...: the program must end by itself within the hang
# limit with status 1 and one line naming the display.
run() {
  local what=$1 display=$2
  shift 2
  local started=$SECONDS status
  env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8 "$@" \
    timeout -s KILL "$hang_limit" "$program" >"$scratch/out" 2>"$scratch/err"
  status=$?
  local took=$((SECONDS - started))
  [ "$status" != 137 ] || fail "$what: it had not ended after $hang_limit s (killed)"
  [ "$status" = 1 ] || { cat "$scratch/err"; fail "$what: status $status, not 1"; }
  [ "$(wc -l <"$scratch/err")" = 1 ] || { cat "$scratch/err"; fail "$what: not one line on standard error"; }
  grep -q -- "$display" "$scratch/err" || { cat "$scratch/err"; fail "$what: the message does not name $display"; }
  echo "$what: status 1 after ${took} s: $(cat "$scratch/err")"
}

run "display that never answers" ":$silent" DISPLAY=":$silent"
run "display with no server" ":$absent" DISPLAY=":$absent"
run "X11 chosen, display that never answers" ":$silent" DISPLAY=":$silent" QT_QPA_PLATFORM=xcb
echo "PASS"
