#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the random-input test (monkey.py) against the window program under its
# own Xvfb with the openbox window manager. Arguments after the program go to
# monkey.py (--seed, --seconds, --log, --replay). Exits 77 (skipped) without
# Xvfb, openbox, xclip or python3-xlib.
set -uo pipefail
program=${1:?usage: monkey.sh PATH_TO_ORIFICE [monkey.py options]}
shift
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb openbox xclip xdpyinfo xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
  echo "SKIP: python3-xlib is not installed"
  exit 77
fi

source "$here/xsession.sh"
trap xsession_stop EXIT
unset DISPLAY QT_QPA_PLATFORM
if ! xsession_start; then
  echo "SKIP: Xvfb is installed but could not be started here"
  exit 77
fi
echo "X server on $DISPLAY with openbox"
/usr/bin/python3 "$here/monkey.py" "$program" "$@"
