# shellcheck shell=bash
# The native orifice-calc as the page's module writes its messages, for the
# comparisons of batch_vs_native.sh and riser_vs_native.sh (which source
# this, with $native the native orifice-calc): the module's messages are
# Chinese and begin without the program's name, the page showing them under
# its own headings.

# The native orifice-calc with its messages in Chinese (the locale's name
# decides: zh_CN need not be installed) and the numbers of locale $1
# (zh_CN.UTF-8: the decimal point); rest: its arguments.
native_in() {
  local numbers=$1
  shift
  if [ "$numbers" = zh_CN.UTF-8 ]; then
    env -i LC_ALL=zh_CN.UTF-8 "${native:?}" "$@"
  else
    env -i LC_MESSAGES=zh_CN.UTF-8 LC_NUMERIC="$numbers" "${native:?}" "$@"
  fi
}

# The native messages in native.err as the module writes them, into
# native.shown: each line without the "orifice-calc：" in front. Every line
# of the Chinese style has it; fails, saying so, on a line without it (an
# English message, a usage error), which the module never writes.
shown_by_page() {
  if LC_ALL=C grep -q -v '^orifice-calc：' native.err; then
    echo "a native message not in the Chinese style: $(head -c 300 native.err)"
    return 1
  fi
  LC_ALL=C sed 's/^orifice-calc：//' native.err >native.shown
}
