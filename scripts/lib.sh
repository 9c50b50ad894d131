# shellcheck shell=bash
# Helpers shared by the scripts, sourced once they are in the project's root:
#   source scripts/lib.sh
# Each prints its own failure and ends the script with status 1.

# Runs a command as root: itself when root already, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# What `orifice-calc --json bore DN65 20 1.0` writes: the bore page's report
# for the window's start values.
startup_report_json='{"kind":"Report","reportText":"已知：\r\n(1)选用管径：DN65；\r\n(2)要减的水压：20(米)；\r\n(3)流速：1.0(米/秒)；\r\n\r\n计算结果：\r\n调压孔板的孔径：d=18.20(毫米)；\r\n\r\n计算依据：《建筑给水排水设计手册》；"}'

# check_startup_report WHO COMMAND...: COMMAND is an orifice-calc to run, with
# whatever runs it (qemu, chroot); it must give the start-up report. WHO
# begins the messages.
check_startup_report() {
  local who=$1 got
  shift
  got=$(LC_ALL=C.UTF-8 "$@" --json bore DN65 20 1.0)
  if [ "$got" != "$startup_report_json" ]; then
    printf '%s: %s gave\n%s\nexpected\n%s\n' "$who" "$*" "$got" "$startup_report_json"
    exit 1
  fi
  echo "$who: $* gives the start-up report"
}

# configure_cross BUILD TOOLCHAIN CMAKE_ARGS...: configures BUILD with
# cmake/TOOLCHAIN. CMake reads a toolchain file on the first configure only,
# so it is named only while BUILD has none.
configure_cross() {
  local build=$1 file=$2
  shift 2
  local toolchain=(--toolchain "$PWD/cmake/$file")
  if grep -qs "^CMAKE_TOOLCHAIN_FILE:.*$file" "$build/CMakeCache.txt"; then toolchain=(); fi
  cmake -S . -B "$build" "${toolchain[@]}" "$@"
}

# run_lintian WHO DEB...: lintian finds no error or warning in the packages.
# lintian warns against running as root, so as root it runs as the user
# nobody, on copies of the packages in a temporary folder open to all, and is
# started in that folder: the clone may sit in a folder that only root can
# enter. The function is a subshell, which removes its folder on any exit; a
# failure ends the calling script through its set -e.
run_lintian() (
  local who=$1 lint
  shift
  lint=$(mktemp -d)
  trap 'rm -rf "$lint"' EXIT
  chmod 755 "$lint"
  cp "$@" "$lint/"
  cd "$lint" || exit 1
  local lintian=(lintian --fail-on "error,warning" --display-level '>=warning' --show-overrides)
  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    lintian=(runuser -u nobody -- env HOME="$lint" "${lintian[@]}")
  fi
  if ! "${lintian[@]}" ./*.deb; then
    echo "$who: lintian found errors or warnings"
    exit 1
  fi
)

# orifice_installed: whether orifice or orifice-calc is installed here.
orifice_installed() {
  dpkg-query -W -f='${Status}\n' orifice orifice-calc 2>/dev/null | grep -q 'install ok installed'
}

# install_debs WHO DEB...: installs the packages with apt (as root), and keeps
# the paths they installed in the array installed_paths for remove_debs.
install_debs() {
  local who=$1
  shift
  apt-get install -y -qq "$@" >/dev/null 2>&1 || { echo "$who: apt could not install $*"; exit 1; }
  mapfile -t installed_paths < <(dpkg -L orifice orifice-calc | sort -u)
}

# remove_debs WHO: purges orifice and orifice-calc, and fails when either
# package or any file that install_debs saw installed (folders aside) is left.
remove_debs() {
  local who=$1 f
  apt-get purge -y -qq orifice orifice-calc >/dev/null 2>&1
  if dpkg-query -W -f='${Status}\n' orifice orifice-calc 2>/dev/null | grep -q 'installed'; then
    echo "$who: removal left a package behind"
    exit 1
  fi
  for f in "${installed_paths[@]}"; do
    [ -d "$f" ] || [ ! -e "$f" ] || { echo "$who: removal left $f behind"; exit 1; }
  done
  echo "$who: installed with apt and removed cleanly (${#installed_paths[@]} paths)"
}
