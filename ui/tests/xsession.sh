# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a real X server: starts Xvfb with the
# openbox window manager on a free display and stops both on exit.
# Every wait is bounded. Needs: Xvfb, openbox, xdpyinfo (x11-utils).

# Seconds after which a wait for the program, the X server or a tool is a
# hang: long enough for the sanitizer build on a loaded 2-core machine. The
# tests judge what happens, not how fast; scripts/bench measures speed.
hang_limit=60

xsession_pids=()

xsession_stop() {
  local pid
  for pid in "${xsession_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${xsession_pids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  xsession_pids=()
  if [ -n "${xsession_dir:-}" ]; then
    rm -rf "$xsession_dir"
  fi
}

# xsession_start [--no-wm]: sets DISPLAY to a new Xvfb display with openbox
# running (or, with --no-wm, nothing but the X server: no window manager and
# no program that could own a selection). A start that fails (an X server of
# an earlier test still going away, a loaded machine) is tried again with a
# new server, three times in all.
xsession_start() {
  local attempt
  for attempt in 1 2 3; do
    if xsession_try_start "$@"; then
      return 0
    fi
    echo "xsession: start $attempt of 3 failed" >&2
    xsession_stop
    unset DISPLAY
    sleep 1
  done
  return 1
}

xsession_try_start() {
  local wm=1
  [ "${1:-}" = "--no-wm" ] && wm=0
  xsession_dir=$(mktemp -d)
  # Xvfb chooses a free display itself and writes its number once it takes
  # connections: tests started at the same moment never share a display.
  # -noreset: by default the server starts afresh each time its last client
  # leaves, and refuses connections meanwhile. With no window manager, each
  # check here (xdpyinfo, xclip) was such a last client, and the program,
  # connecting next, was at times refused.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$xsession_dir/display" \
    >"$xsession_dir/xvfb.log" 2>&1 &
  local xvfb=$!
  xsession_pids+=("$xvfb")
  # On a loaded machine start-up can take long: wait as long as the server
  # is alive and has not written its number, up to 60 s.
  local started=$SECONDS
  while [ ! -s "$xsession_dir/display" ] && kill -0 "$xvfb" 2>/dev/null && [ $((SECONDS - started)) -lt 60 ]; do
    sleep 0.1
  done
  local n
  n=$(head -n 1 "$xsession_dir/display" 2>/dev/null)
  if [ -z "$n" ] || ! timeout "$hang_limit" xdpyinfo -display ":$n" >/dev/null 2>&1; then
    echo "xsession: could not start Xvfb:" >&2
    tail -n 5 "$xsession_dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
  [ "$wm" = 1 ] || return 0
  openbox --sm-disable >"$xsession_dir/openbox.log" 2>&1 &
  local openbox=$!
  xsession_pids+=("$openbox")
  # The display says when the window manager is up: openbox names its check
  # window in _NET_SUPPORTING_WM_CHECK on the root window, and that window
  # names the manager. Asked for as long as openbox is alive, up to 60 s.
  local check
  started=$SECONDS
  while kill -0 "$openbox" 2>/dev/null && [ $((SECONDS - started)) -lt 60 ]; do
    check=$(timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*' | head -n 1)
    if [ -n "$check" ] && timeout 10 xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"'; then
      return 0
    fi
    sleep 0.1
  done
  if kill -0 "$openbox" 2>/dev/null; then
    echo "xsession: openbox did not announce itself within 60 s:" >&2
  else
    echo "xsession: openbox ended at start:" >&2
  fi
  tail -n 5 "$xsession_dir/openbox.log" >&2
  return 1
}

# wait_for_window NAME: prints the id of the first window titled NAME, within
# the hang limit.
wait_for_window() {
  local id started=$SECONDS
  while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
    id=$(timeout "$hang_limit" xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
