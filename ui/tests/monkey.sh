#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the random-input test (monkey.py) against the window program under its
# own Xvfb with the openbox window manager. Arguments after the program go to
# monkey.py (--seed, --seconds, --log, --replay, --longest-paste,
# --hang-limit, --time-every-event, --answer-target-ms). Exits 77 (skipped)
# without Xvfb, openbox, xclip or python3-xlib, or when the X session cannot
# start, except under CI=true, where a test that cannot run fails.
set -uo pipefail
program=${1:?usage: monkey.sh PATH_TO_ORIFICE [monkey.py options]}
shift
here=$(cd "$(dirname "$0")" && pwd)

cannot_run() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (scripts/setup installs what this test needs)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
for tool in Xvfb openbox xclip xdpyinfo xprop xdotool; do
  command -v "$tool" >/dev/null 2>&1 || cannot_run "$tool is not installed"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || cannot_run "python3-xlib is not installed"

# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xsession_stop EXIT
unset DISPLAY QT_QPA_PLATFORM
xsession_start || cannot_run "the X session (Xvfb with openbox) could not be started here"
echo "X server on $DISPLAY with openbox"
/usr/bin/python3 "$here/monkey.py" "$program" "$@"
