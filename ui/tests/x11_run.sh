#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt test program on a real X server (Xvfb with openbox) through Qt's
# xcb platform, for what the offscreen platform lacks: X11's primary
# selection and X11's key bindings.
# Usage: x11_run.sh PROGRAM [ARGUMENTS...]. Exits 77 (skipped) without Xvfb
# or openbox, except under CI=true, where that is a failure.
set -uo pipefail
program=${1:?usage: x11_run.sh PROGRAM [ARGUMENTS...]}
shift
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL (CI=true): $*"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

for tool in Xvfb openbox xdpyinfo xprop; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed; this run needs Xvfb, openbox and x11-utils"
done

# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xsession_stop EXIT
unset DISPLAY
xsession_start || skip "Xvfb is installed but could not be started here"
QT_QPA_PLATFORM=xcb timeout 600 "$program" "$@"
