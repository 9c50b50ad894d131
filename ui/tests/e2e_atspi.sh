#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a screen reader reads it over at-spi2 (atspi_names.py), on
# Xvfb with openbox, in a D-Bus session of its own with the accessibility
# bus, under a Chinese locale. Exits 77 (skipped) without the tools, except
# under CI=true, where a test that cannot run fails.
# Usage: e2e_atspi.sh PATH_TO_ORIFICE SITE_ADDRESS SITE_PANEL_TEXT SLOGAN_PANEL_TEXT
set -uo pipefail
program=${1:?usage: e2e_atspi.sh PATH_TO_ORIFICE SITE_ADDRESS SITE_PANEL_TEXT SLOGAN_PANEL_TEXT}
shift
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

cannot_run() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (scripts/setup installs what this test needs)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
for tool in Xvfb openbox xdpyinfo xprop dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || cannot_run "$tool is not installed"
done
[ -x "$launcher" ] || cannot_run "at-spi2-core's bus launcher is not installed"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  cannot_run "Python's at-spi2 bindings (gir1.2-atspi-2.0, python3-gi) are not installed"

# shellcheck source=xsession.sh
source "$here/xsession.sh"
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT
unset DISPLAY QT_QPA_PLATFORM
xsession_start || cannot_run "the X session (Xvfb with openbox) could not be started here"
# The site link must not start a browser: a stand-in xdg-open notes the address.
# shellcheck disable=SC2016  # "$1" belongs to the stand-in, not to this script
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/opened.tmp" && mv "%s/opened.tmp" "%s/opened"\n' \
  "$scratch" "$scratch" "$scratch" >"$scratch/xdg-open"
chmod +x "$scratch/xdg-open"
mkdir -m 700 "$scratch/runtime"

# shellcheck disable=SC2016  # the session's script expands its own variables
PATH="$scratch:$PATH" XDG_RUNTIME_DIR="$scratch/runtime" SCRATCH="$scratch" PROGRAM="$program" \
  LAUNCHER="$launcher" HERE="$here" dbus-run-session -- bash -c '
  "$LAUNCHER" --launch-immediately >"$SCRATCH/launcher.log" 2>&1 &
  launcher=$!
  LC_ALL=zh_CN.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 900 "$PROGRAM" >"$SCRATCH/program.log" 2>&1 &
  program=$!
  /usr/bin/python3 "$HERE/atspi_names.py" "$SCRATCH/opened" "$@"
  status=$?
  kill "$program" "$launcher" 2>/dev/null
  wait "$program" 2>/dev/null
  exit $status' atspi "$@"
