#!/usr/bin/env bash
# The web page's module against the build machine's orifice-calc: the same
# generated batch files (tools/batch_corpus.py, as scripts/check-arm64 uses;
# CSV and JSON; point and comma separators) and malformed files, run through
# the module exactly as the page holds it (under node) and through the native
# command; standard output, standard error and exit status must be the same
# to the byte.
# Usage: batch_vs_native.sh PAGE ORIFICE_CALC   (ORIFICE_WEB_ROWS: rows of
# the main file, default 40000)
set -euo pipefail
page=$(realpath "$1")
native=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rows=${ORIFICE_WEB_ROWS:-40000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

python3 "$root/tools/batch_corpus.py" "$rows" 1 0.15 >point.csv
python3 "$root/tools/batch_corpus.py" $((rows / 5)) 2 0.85 >comma.csv
{ head -n 200 point.csv; echo 'bore,DN65,"1.0'; } >unterminated.csv
{ echo 'page,size,head,velocity'; tail -n 5 point.csv; } >header.csv
{ head -n 50 point.csv; echo 'bore,DN65,20,1.0,5'; } >five-fields.csv
{ head -n 50 point.csv; printf 'bore,DN65,%s,1.0\n' "$(head -c 5000 /dev/zero | tr '\0' 7)"; } >long-field.csv
{ head -n 50 point.csv; echo 'plate,DN65,20,1.0'; } >unknown-page.csv
{ head -n 50 point.csv; printf 'bore,DN65,2\xff0,1.0\n'; } >not-utf8.csv
: >empty.csv
printf '\xef\xbb\xbfpage,size,first,velocity\r\nbore,DN65,20,1.0\r\n\r\nloss,DN65," 18.2",1.0\r\n' >bom-crlf.csv

failures=0
passes=0
# $1 file, $2 locale of the native run, $3 decimal symbol of the page's language, rest: --json
compare() {
  local file=$1 locale=$2 symbol=$3 option=${4:-} s_native=0 s_web=0
  local name="$file${option:+ $option} ($locale)"
  env -i LC_ALL="$locale" "$native" $option batch "$file" >native.out 2>native.err || s_native=$?
  node "$here/run_batch.mjs" "$page" "$file" "$file" "$symbol" $option >web.out 2>web.err || s_web=$?
  if [ "$s_native" != "$s_web" ]; then
    echo "FAIL $name: exit status $s_web, the native command's $s_native"; failures=$((failures + 1)); return
  fi
  for stream in out err; do
    if ! cmp -s "native.$stream" "web.$stream"; then
      diff "native.$stream" "web.$stream" | head -n 10
      echo "FAIL $name: standard $stream differs"; failures=$((failures + 1)); return
    fi
  done
  passes=$((passes + 1))
  echo "ok   $name: identical ($(wc -l <native.out) lines out, $(wc -c <native.err) bytes of message, status $s_native)"
}

for option in "" --json; do
  compare point.csv C.UTF-8 . $option
  compare comma.csv de_DE.UTF-8 , $option
  compare point.csv de_DE.UTF-8 , $option
done
for file in unterminated.csv header.csv five-fields.csv long-field.csv unknown-page.csv not-utf8.csv empty.csv \
  bom-crlf.csv; do
  compare "$file" C.UTF-8 .
done
compare unterminated.csv C.UTF-8 . --json

# A malformed file must have given its message: the comparison proves nothing otherwise.
env -i LC_ALL=C.UTF-8 "$native" batch unterminated.csv >/dev/null 2>native.err || true
if grep -q 'line 201' native.err; then passes=$((passes + 1)); else
  echo "FAIL the malformed file gave no message naming its line"; failures=$((failures + 1)); fi
# Nor where the rows reach no report or no input error.
env -i LC_ALL=de_DE.UTF-8 "$native" batch comma.csv >native.out
if grep -q ',Report,' native.out && grep -q ',InputError,' native.out && grep -q ',NoChange,' native.out; then passes=$((passes + 1)); else
  echo "FAIL comma.csv does not reach every outcome"; failures=$((failures + 1)); fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
