#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end run of the window under a real X server, driven as a person
# would: Enter at start calculates, Tab reaches the output text, its text is
# read back through the clipboard and compared with the start-up report; Esc
# in the output text does nothing, Esc elsewhere quits with status 0.
# Usage: e2e_window.sh PATH_TO_ORIFICE. Exits 77 (skipped) without Xvfb.
set -uo pipefail
program=${1:?usage: e2e_window.sh PATH_TO_ORIFICE}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb openbox xdotool xclip xdpyinfo xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed; the end-to-end window test needs Xvfb, openbox, xdotool, xclip and x11-utils"
    exit 77
  fi
done

# shellcheck source=xsession.sh
source "$here/xsession.sh"
app_pid=""
finish() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null
    sleep 0.5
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
if ! xsession_start; then
  echo "SKIP: Xvfb is installed but could not be started here"
  exit 77
fi
echo "X server on $DISPLAY"

# (timeout: a program left over by a killed test ends by itself.)
LC_ALL=C.UTF-8 timeout 900 "$program" &
app_pid=$!

# activate WINDOW: makes it the active window, within the hang limit.
activate() {
  local started=$SECONDS
  while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
    timeout "$hang_limit" xdotool windowactivate "$1" >/dev/null 2>&1 || true
    if [ "$(timeout "$hang_limit" xdotool getactivewindow 2>/dev/null)" = "$1" ]; then
      sleep 0.3  # the first focus lands on the Calculate button on activation
      return 0
    fi
    sleep 0.2
  done
  fail "the window did not become active within $hang_limit s"
}

window=$(wait_for_window '减压孔板的计算') || fail "the window did not appear within $hang_limit s"
activate "$window"

# wait_for_exit: sets status to the program's exit status, or to "" when it
# is still running after the hang limit. (Not in a subshell: only this shell
# can wait.)
wait_for_exit() {
  status=""
  local started=$SECONDS
  while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      return
    fi
    sleep 0.1
  done
}

key() {
  timeout "$hang_limit" xdotool key --clearmodifiers "$@" || fail "xdotool could not press $*"
  sleep 0.2
}

# Enter at start: Calculate on the bore page.
key Return
# Tab: Exit button, tabs, head field, velocity field, output text.
key Tab Tab Tab Tab Tab
# Copy the whole output text.
key ctrl+a ctrl+c
# The program answers the clipboard request once it has handled the keys.
copied=""
started=$SECONDS
while [ $((SECONDS - started)) -lt "$hang_limit" ]; do
  copied=$(timeout "$hang_limit" xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$copied" ] && break
  sleep 0.1
done
[ -n "$copied" ] || fail "nothing on the clipboard"

expected=$(printf '%s\n' \
  '已知：' \
  '(1)选用管径：DN65；' \
  '(2)要减的水压：20(米)；' \
  '(3)流速：1.0(米/秒)；' \
  '' \
  '计算结果：' \
  '调压孔板的孔径：d=18.20(毫米)；' \
  '' \
  '计算依据：《建筑给水排水设计手册》；')
# $(...) drops trailing line breaks on both sides alike; count them apart.
copied_raw=$(timeout "$hang_limit" xclip -o -selection clipboard 2>/dev/null; echo x)
if [ "$copied" != "$expected" ]; then
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$copied")
  fail "the output text differs from the start-up report"
fi
case "$copied_raw" in
  *$'；\nx') ;;  # the report is followed by one line break
  *) fail "the output text does not end with exactly one line break" ;;
esac
echo "output text matches the start-up report"

# Esc in the output text does nothing.
key Escape
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "Esc in the output text ended the program"

# Tab to the size list, then Esc: the program ends with status 0.
key Tab
key Escape
wait_for_exit
[ -n "$status" ] || fail "the program did not end within $hang_limit s of Esc"
app_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "Esc ended the program with status 0"

# Second run: the window manager's Alt+F4 closes it with status 0 too, and
# the window class carries the title derived from the program's file name.
LC_ALL=C.UTF-8 timeout 900 "$program" &
app_pid=$!
window=$(wait_for_window '减压孔板的计算') || fail "the window did not appear the second time"
activate "$window"
name=$(basename "$(readlink -f "$program")")
name=${name%%.*}
title="${name:0:1}$(printf '%s' "${name:1}" | tr '[:upper:]' '[:lower:]')"
xprop -id "$window" WM_CLASS | grep -q "\"$title\"\$" || fail "WM_CLASS is not ($name, $title): $(xprop -id "$window" WM_CLASS)"
# Letters pasted into the head field and Enter: the input-error box opens
# with its outer frame, as the window manager draws it, in the middle of the
# screen.
printf 'abc' | timeout "$hang_limit" xclip -selection clipboard
key Tab Tab Tab shift+Insert Return
box=$(wait_for_window 'Error') || fail "the input-error box did not appear"
read -r screen_w screen_h <<<"$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')"
# The client area's place on the screen (xwininfo's absolute corner; xdotool
# adds the frame to it once more) and size, and the frame around it, as they
# stand once the window manager has framed and placed the box: looked at
# until they are centred, up to the hang limit.
started=$SECONDS
while :; do
  sleep 0.2
  geometry=$(xwininfo -id "$box")
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
  read -r left right top bottom <<<"$(xprop -id "$box" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,/ /gp')"
  if [ -n "$bottom" ]; then
    off_x=$(( (X - left) * 2 + WIDTH + left + right - screen_w ))
    off_y=$(( (Y - top) * 2 + HEIGHT + top + bottom - screen_h ))
    [ "${off_x#-}" -le 6 ] && [ "${off_y#-}" -le 6 ] && break
  fi
  [ $((SECONDS - started)) -lt "$hang_limit" ] && continue
  [ -n "$bottom" ] || fail "the window manager gave the box no frame extents"
  fail "the box's frame is off the screen's centre by ($((off_x / 2)), $((off_y / 2))) pixels"
done
echo "the box's frame is centred on the screen (off by $((off_x / 2)), $((off_y / 2)))"
key Return

key alt+F4
wait_for_exit
[ -n "$status" ] || fail "the program did not end within $hang_limit s of Alt+F4"
app_pid=""
[ "$status" = 0 ] || fail "Alt+F4: the program ended with status $status"
echo "Alt+F4 ended the program with status 0"
echo "PASS"
