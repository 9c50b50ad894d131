#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end runs of the window on a Wayland desktop: weston's headless back
# end with XWayland, in a private runtime directory.
#   1. WAYLAND_DISPLAY and DISPLAY both set, no platform chosen: the window
#      comes up on the X display (XWayland) with its window class.
#   2. QT_QPA_PLATFORM=wayland with DISPLAY still set: the user's choice wins,
#      the window runs natively on Wayland, with the desktop file name
#      "orifice" as its app id, and never appears on the X display.
#   3. No X display: natively on Wayland as in 2.
#   4. DISPLAY names an X display that does not answer: as in 2.
#   5. As 3, with the close request sent while Qt takes the compositor's
#      answer to a frame (the preloaded SLOW_FRAME_LIBRARY holds it there):
#      Qt 6.4 destroys that answer's callback on its own thread, and a window
#      hidden meanwhile used to abort the program.
# Each run ends by SIGTERM, which the program takes as a close request: it
# must end with status 0. (Weston's headless back end has no input devices
# and Debian's weston has no test plugin, so nothing outside the compositor
# can press a Wayland window's close box.)
# Usage: e2e_wayland.sh PATH_TO_ORIFICE QT_PLATFORM_PLUGIN_DIR SLOW_FRAME_LIBRARY
# Exits 77 (skipped) where weston, XWayland or Qt's Wayland plugin is
# missing, except under CI=true, where that is a failure.
set -uo pipefail
program=${1:?usage: e2e_wayland.sh PATH_TO_ORIFICE QT_PLATFORM_PLUGIN_DIR SLOW_FRAME_LIBRARY}
plugins=${2:?usage: e2e_wayland.sh PATH_TO_ORIFICE QT_PLATFORM_PLUGIN_DIR SLOW_FRAME_LIBRARY}
slow_frame=${3:?usage: e2e_wayland.sh PATH_TO_ORIFICE QT_PLATFORM_PLUGIN_DIR SLOW_FRAME_LIBRARY}
title='减压孔板的计算'

unavailable() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (scripts/setup installs it)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
for tool in weston Xwayland xdotool xprop xdpyinfo; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed; this test needs weston, xwayland, xdotool and x11-utils"
done
[ -e "$plugins/libqwayland-generic.so" ] || unavailable "Qt's Wayland platform plugin (qt6-wayland) is not installed"

scratch=$(mktemp -d)
chmod 700 "$scratch"
weston_pid=""
xwayland_pid=""
app_pid=""

# Seconds after which a wait for weston, XWayland or the program is a hang:
# long enough for the sanitizer build on a loaded 2-core machine.
hang_limit=60

# within SECONDS: true while SECONDS have not passed since `started=$SECONDS`.
within() {
  [ $((SECONDS - started)) -lt "$1" ]
}

# stop PID: SIGTERM, up to 5 s, then SIGKILL.
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
}
finish() {
  stop "$app_pid"
  stop "$weston_pid"      # weston stops XWayland and its own clients itself
  stop "$xwayland_pid"    # in case weston had to be killed
  local lock="/tmp/.X${display_number:-none}-lock"
  if [ -n "${display_number:-}" ] && [ -f "$lock" ] && [ "$(tr -d ' \n' <"$lock")" = "$weston_pid" ]; then
    rm -f "/tmp/.X${display_number}-lock" "/tmp/.X11-unix/X${display_number}"
  fi
  rm -rf "$scratch"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log") (last lines)"; tail -n 20 "$log"; }
  done
  exit 1
}

# Weston puts XWayland's socket where every X server puts it.
if [ ! -d /tmp/.X11-unix ]; then
  { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; } 2>/dev/null || unavailable "/tmp/.X11-unix cannot be made"
fi

# The runtime directory is private to this run, so the socket name is free.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM
socket=wayland-orifice
weston --backend=headless-backend.so --xwayland --no-config --socket="$socket" \
  --width=1024 --height=768 --idle-time=0 --log="$scratch/weston.log" >"$scratch/weston-out.log" 2>&1 &
weston_pid=$!

# Weston takes the first free X display number itself and says which.
display_number=""
started=$SECONDS
while within "$hang_limit"; do
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  display_number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$scratch/weston.log" 2>/dev/null | head -n 1)
  [ -n "$display_number" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
[ -n "$display_number" ] || fail "weston did not offer an X display within $hang_limit s"
x_display=":$display_number"
# XWayland starts on the first X connection.
up=0
started=$SECONDS
while within "$hang_limit"; do
  if timeout 5 xdpyinfo -display "$x_display" >/dev/null 2>&1; then up=1; break; fi
  sleep 0.1
done
[ "$up" = 1 ] || fail "XWayland did not answer on $x_display within $hang_limit s"
xwayland_pid=$(sed -n 's/.*Spawned Xwayland server, pid \([0-9]*\).*/\1/p' "$scratch/weston.log" | head -n 1)
echo "weston on $socket, XWayland on $x_display"

# x_window_ids [--onlyvisible]: the ids of the windows titled as the
# program's on the X display (shown ones only, with --onlyvisible).
x_window_ids() {
  DISPLAY=$x_display timeout "$hang_limit" xdotool search "$@" --name "^$title\$" 2>/dev/null || true
}

# close_by_sigterm WHAT: SIGTERM to the program; it must end with status 0
# within the hang limit. (Not in a subshell: only this shell can wait for it.)
close_by_sigterm() {
  kill -TERM "$app_pid" 2>/dev/null || fail "$1: the program had already ended"
  local status=""
  started=$SECONDS
  while within "$hang_limit"; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$1: the program did not end within $hang_limit s of SIGTERM"
  app_pid=""
  [ "$status" = 0 ] || fail "$1: the program ended with status $status"
  echo "$1: SIGTERM closed it with status 0"
}

# 1. No platform chosen, both displays there: X11 through XWayland. The
#    session type is what a Wayland desktop session announces.
env WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" XDG_SESSION_TYPE=wayland LC_ALL=C.UTF-8 \
  "$program" >"$scratch/run1.log" 2>&1 &
app_pid=$!
window=""
started=$SECONDS
while within "$hang_limit"; do
  window=$(x_window_ids --onlyvisible | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "run 1: the program ended at start"
  sleep 0.1
done
[ -n "$window" ] || fail "run 1: the window did not appear on the X display within $hang_limit s"
name=$(basename "$(readlink -f "$program")")
name=${name%%.*}
class_title="${name:0:1}$(printf '%s' "${name:1}" | tr '[:upper:]' '[:lower:]')"
wm_class=$(DISPLAY=$x_display xprop -id "$window" WM_CLASS)
[ "$wm_class" = "WM_CLASS(STRING) = \"$name\", \"$class_title\"" ] ||
  fail "run 1: WM_CLASS is not ($name, $class_title): $wm_class"
echo "run 1: on the X display $x_display, $wm_class"
close_by_sigterm "run 1"

# native_run WHAT ENV...: runs a copy of the program under another file name
# natively on Wayland, with the client side of the protocol logged, and checks
# that its window is shown there with the app id "orifice" (its desktop file
# name, not the file name) and never on the X display.
native_run() {
  local what=$1
  local log="$scratch/${1// /}.log"
  shift
  cp "$program" "$scratch/plate-calc"
  env "$@" WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client LC_ALL=C.UTF-8 \
    "$scratch/plate-calc" >"$log" 2>&1 &
  app_pid=$!
  # Shown: the app id and title are sent, the compositor's first configure is
  # acknowledged and a buffer is attached after it.
  local shown=0 app_id
  started=$SECONDS
  while within "$hang_limit"; do
    kill -0 "$app_pid" 2>/dev/null || fail "$what: the program ended at start"
    app_id=$(grep -so 'xdg_toplevel@[0-9]*\.set_app_id(.*)' "$log" | head -n 1)
    case "$app_id" in
      "" | *'("orifice")') ;;
      *) fail "$what: the window's app id is not \"orifice\": $app_id" ;;
    esac
    if grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"orifice\")" "$log" &&
       grep -q "xdg_toplevel@[0-9]*\.set_title(\"$title\")" "$log" &&
       sed -n '/ack_configure/,$p' "$log" | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer'; then
      shown=1
      break
    fi
    sleep 0.1
  done
  if [ "$shown" != 1 ]; then
    grep -E 'set_app_id|set_title|ack_configure' "$log"
    fail "$what: no Wayland window with app id \"orifice\" and the title was shown within $hang_limit s"
  fi
  [ -z "$(x_window_ids)" ] || fail "$what: the window appeared on the X display"
  echo "$what: native Wayland window, app id \"orifice\", title $title"
  close_by_sigterm "$what"
}

# 2. The user's platform wins over the X display.
native_run "run 2" DISPLAY="$x_display" QT_QPA_PLATFORM=wayland
# 3. No X display: Qt's own choice, Wayland.
native_run "run 3" -u DISPLAY
# 4. An X display that does not answer: Qt falls back to Wayland instead of
#    giving up.
silent=""
for n in $(seq 200 260); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ] && ! timeout 5 xdpyinfo -display ":$n" >/dev/null 2>&1; then
    silent=":$n"
    break
  fi
done
[ -n "$silent" ] || fail "no unused X display number between 200 and 260"
native_run "run 4" DISPLAY="$silent"

# 5. The close request while a frame's answer is being taken. The library
#    marks the moment by creating the file; the window's first frame brings
#    it. (It is preloaded ahead of the sanitizers' run time, which is
#    allowed here.)
mark="$scratch/frame-answer"
env -u DISPLAY WAYLAND_DISPLAY="$socket" LC_ALL=C.UTF-8 LD_PRELOAD="$slow_frame" SLOW_FRAME_MARK="$mark" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$program" >"$scratch/run5.log" 2>&1 &
app_pid=$!
started=$SECONDS
while within "$hang_limit" && [ ! -e "$mark" ]; do
  kill -0 "$app_pid" 2>/dev/null || fail "run 5: the program ended at start"
  sleep 0.01
done
[ -e "$mark" ] || fail "run 5: no frame's answer was taken within $hang_limit s"
echo "run 5: Qt is taking the answer to a frame"
close_by_sigterm "run 5"
echo "PASS"
