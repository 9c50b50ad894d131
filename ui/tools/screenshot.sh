#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes docs/screenshot.png: the window with its frame, under Xvfb and
# openbox with the installed fonts, after Enter has calculated the start-up
# inputs of the bore page.
# Usage: ui/tools/screenshot.sh BUILD_DIR   (needs Xvfb, openbox, xdotool, scrot)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:?usage: screenshot.sh BUILD_DIR}
program="$build/ui/orifice"

# shellcheck source=../tests/xsession.sh
source "$root/ui/tests/xsession.sh"
trap xsession_stop EXIT
unset DISPLAY
xsession_start

LC_ALL=C.UTF-8 "$program" &
xsession_pids=("$!" "${xsession_pids[@]}")
window=$(wait_for_window '减压孔板的计算')
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 1  # let the frame and the first paint settle
timeout 5 xdotool key Return
sleep 0.5
# The outer frame is placed at 187, 176 and is 640 x 400.
scrot --overwrite --autoselect 187,176,640,400 "$root/docs/screenshot.png"
echo "screenshot: $root/docs/screenshot.png"
