#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every paste path into the output texts and the number fields on an X
# display where nobody owns the clipboard or the primary selection (no window
# manager, nothing else started), as after a fresh login: Ctrl+V,
# Shift+Insert, the middle button, the context menu's Paste, and a drag of
# text from a number field. The window must outlive every one and end with
# status 0 on Exit.
# Usage: e2e_paste.sh PATH_TO_ORIFICE. Exits 77 (skipped) without Xvfb.
set -uo pipefail
program=${1:?usage: e2e_paste.sh PATH_TO_ORIFICE}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool xclip xdpyinfo xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed; the paste test needs Xvfb, xdotool, xclip and x11-utils"
    exit 77
  fi
done

# shellcheck source=xsession.sh
source "$here/xsession.sh"
app_pid=""
finish() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill -9 "$app_pid" 2>/dev/null
  fi
  xsession_stop
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

unset DISPLAY QT_QPA_PLATFORM
if ! xsession_start --no-wm; then
  echo "SKIP: Xvfb is installed but could not be started here"
  exit 77
fi
echo "X server on $DISPLAY, no window manager"
for selection in clipboard primary; do
  if timeout "$hang_limit" xclip -o -selection "$selection" >/dev/null 2>&1; then
    fail "the $selection selection has an owner; this test needs a display where it has none"
  fi
done

start() {
  # (timeout: a program left over by a killed test ends by itself.)
  LC_ALL=C.UTF-8 timeout 900 "$program" &
  app_pid=$!
  window=$(wait_for_window '减压孔板的计算') || fail "the window did not appear within $hang_limit s"
  sleep 0.5
  # Without a window manager the window's client area sits at its designed place.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  origin_x=$X
  origin_y=$Y
}
start

# Places in the client area (the layout is fixed in pixels).
declare -A place=(
  [tab0]="80 22" [tab1]="240 22"
  [memo]="300 190" [field]="313 59" [source]="500 59" [label]="150 300" [exit]="586 332"
)
at() {  # at PLACE: the screen coordinates of a place
  local x y
  read -r x y <<<"${place[$1]}"
  echo "$((origin_x + x)) $((origin_y + y))"
}
move_to() {  # move_to PLACE [XDOTOOL ARGUMENTS...]: the pointer there, then the rest
  local x y
  read -r x y <<<"$(at "$1")"
  shift
  xdotool mousemove "$x" "$y" "$@"
}
click() {  # click PLACE [BUTTON]
  move_to "$1" click "${2:-1}"
  sleep 0.2
}
failures=()
survived() {  # survived WHAT: notes a window that ended, and starts a new one
  sleep 0.4
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "ok: $*"
    return
  fi
  wait "$app_pid"
  local status=$?
  echo "FAILED: the window ended (status $status) after $*"
  failures+=("$*")
  start
}

# The four controls: each page's output text and its first number field.
for control in Memo1:0:memo Memo2:1:memo Edit2:0:field Edit1:1:field; do
  IFS=: read -r name page spot <<<"$control"
  for path in ctrl+v shift+Insert middle menu drag; do
    click "tab$page"
    click "$spot"
    case $path in
      ctrl+v | shift+Insert) xdotool key "$path" ;;
      middle) click "$spot" 2 ;;
      menu)
        click "$spot" 3
        xdotool key p  # Paste's access key; a disabled Paste leaves the menu open
        sleep 0.2
        click label  # closes a menu that is still open
        ;;
      drag)
        # Selects a word of the page's velocity field and drags it here.
        move_to source click --repeat 2 --delay 80 1
        sleep 0.2
        move_to source mousedown 1
        read -r sx sy <<<"$(at source)"
        read -r tx ty <<<"$(at "$spot")"
        for step in 1 2 3 4 5 6 7 8; do
          xdotool mousemove $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8))
          sleep 0.05
        done
        xdotool mouseup 1
        ;;
    esac
    survived "$path into $name"
  done
done

[ "${#failures[@]}" = 0 ] || fail "${#failures[@]} paste paths ended the window: ${failures[*]}"

click tab0
click exit
status=""
started=$SECONDS
while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Exit did not end the program within $hang_limit s"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS: every paste path left the window running; Exit ended it with status 0"
