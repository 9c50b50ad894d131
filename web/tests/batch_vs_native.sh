#!/usr/bin/env bash
# The web page's module against the build machine's orifice-calc: the same
# generated batch files (tools/batch_corpus.py, as scripts/check-arm64 uses;
# CSV and JSON; point and comma separators) and malformed files, run through
# the module exactly as the page holds it (under node) and through the native
# command; standard output, standard error and exit status must be the same
# to the byte, the messages as the page shows them: the module's in Chinese,
# the native command's in a Chinese locale less the "orifice-calc：" in front.
# A file with the optional columns basis, inner and flow runs with and without
# --basis.
# Usage: batch_vs_native.sh PAGE ORIFICE_CALC   (ORIFICE_WEB_ROWS: rows of
# the main file, default 40000)
set -euo pipefail
page=$(realpath "$1")
native=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rows=${ORIFICE_WEB_ROWS:-40000}
# shellcheck source=native_chinese.sh
source "$here/native_chinese.sh"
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

# The engineer's spreadsheet: own columns around the four, Chinese tags and
# sizes, a hostile cell; in UTF-8 and as Excel/WPS save it in GB18030
# (Python's codec), with a character cut by the module's 64 KiB reads and
# one 4-byte sequence; and a file valid in neither.
python3 - <<'PY'
import csv, io
rows = io.StringIO()
w = csv.writer(rows, lineterminator="\r\n")
w.writerow(["编号", "page", "size", "楼层", "first", "velocity", "备注"])
for i in range(3000):
    w.writerow([f"XHL-{i % 40} {i % 9 + 1}F 消火栓", "bore" if i % 3 else "loss", "管径65" if i % 7 == 0 else "DN100",
                f"{i % 9 + 1}F", str(5 + i % 30), "1.2", "<script>&amp;\"'\u2028" if i % 11 == 0 else "𠀀备注"])
text = rows.getvalue()
open("own-utf8.csv", "w", encoding="utf-8", newline="").write(text)
open("own-gb18030.csv", "wb").write(text.encode("gb18030"))
open("neither.csv", "wb").write(text.encode("gb18030")[:70000] + b"\xff\xfe" + text.encode("gb18030")[70000:90000])
# Byte 0x80, the euro sign in code page 936, grows to three bytes of UTF-8: a
# file of nothing else after its header, and tags of euro signs across the
# module's reads (characters once vanished there).
open("euro.csv", "wb").write(b"page,size,first,velocity\n" + b"\x80" * 65536 + b"\n")
open("euro-tags.csv", "wb").write(b"tag,page,size,first,velocity\n" +
    b"".join(b"\x80" * (i % 40 + 1) + b",bore,DN65,20,1.0\n" for i in range(5000)))

# Rows on either basis: the optional columns basis, inner and flow among the
# engineer's own; an empty basis takes --basis; a flow replaces the velocity;
# a missing inner diameter, a faulty flow and an unknown basis are input
# errors; the DN65 hydrant at 5 L/s losing 45 m may not have its plate.
rows = io.StringIO()
w = csv.writer(rows, lineterminator="\n")
w.writerow(["编号", "page", "size", "first", "velocity", "basis", "inner", "flow"])
cases = [
    ("bore", "DN100", "7", "1.4", "", "100", ""), ("bore", "DN100", "7", "1.4", "manual", "", ""),
    ("loss", "DN100", "42.57", "1.4", "gb50974", "106", ""), ("bore", "DN65", "35", "", "gb50974", "68", "5"),
    ("bore", "DN65", "45", "", "", "68", "5"), ("loss", "DN65", "20", "9", "gb50974", "68", "5"),
    ("bore", "DN65", "35", "1.0", "gb50974", "", ""), ("loss", "DN65", "20", "1.0", "", "68", "x"),
    ("bore", "DN65", "20", "1.0", "GB", "68", ""), ("loss", "DN65", "1", "1.0", "gb50974", "68", ""),
    ("bore", "DN65", "200", "", "gb50974", "68", "5"), ("bore", "DN65", "20", "0", "", "68", ""),
]
for i in range(600):
    w.writerow([f"XHL-{i}", *cases[i % len(cases)]])
open("basis.csv", "w", encoding="utf-8", newline="").write(rows.getvalue())

# Files as Excel, WPS and an editor save them, whose encoding the text
# decides: GB18030 whose floors read as UTF-8 too, a guess on one of them,
# UTF-8 with a pasted GB18030 row (at line 2, 42 and past the module's first
# 64 KiB), GB18030 with a pasted UTF-8 row, UTF-16 four ways and cut, a
# stray byte.
head = "tag,floor,page,size,first,velocity\n"
def row(tag, floor): return f"{tag},{floor},bore,DN65,20,1.0\n"
gb = lambda text: text.encode("gb18030")
many = "编号,floor,page,size,first,velocity\n" + "".join(row(f"XHL-{i}", f"{i}层喷淋") for i in range(1, 41))
long = "编号,floor,page,size,first,velocity\n" + row("消火栓", "1层") + row("XHL", "2") * 2400
tables = {
    "floors-gb18030.csv": gb(head + row("A", "1楼") + row("B", "2楼") + row("C", "3楼")),
    "floor-guessed.csv": gb(head + row("A", "1楼")),
    "shuan-zhu-shui.csv": gb(head + row("A", "栓注") + row("B", "水")),
    "pasted-line-2.csv": ("编号" + head[3:]).encode() + gb(row("ZP-9", "低区")),
    "pasted-line-42.csv": many.encode() + gb(row("ZP-9", "低区")) + row("ZP-10", "1层").encode(),
    "pasted-past-64k.csv": long.encode() + gb(row("ZP-9", "低区")),
    "pasted-utf8.csv": gb(head + row("A", "1楼") + row("B", "2楼")) + row("C", "低区").encode(),
    "utf16le-tabs.csv": (head + row("A", "3楼") + '"B\tC",4F,loss,DN65,20,1.0\n').replace(",", "\t")
                         .replace("\n", "\r\n").encode("utf-16"),
    "utf16be-mark.csv": b"\xfe\xff" + (head + row("A", "3F")).encode("utf-16-be"),
    "utf16le-no-mark.csv": (head + row("A", "3F")).encode("utf-16-le"),
    "utf16be-no-mark.csv": (head + row("\U00020000", "3F")).replace(",", "\t").encode("utf-16-be"),
    "utf16-cut.csv": (head + row("A", "3F")).encode("utf-16")[:101],
    "stray-byte.csv": "page,size,first,velocity\nbore,DN65é,20,1.0\n".encode() + b"bore,DN65,2\xe90,1.0\n",
}
for name, data in tables.items():
    open(name, "wb").write(data)
PY

failures=0
passes=0
# $1 file, $2 locale of the native run's numbers (its messages are Chinese),
# $3 decimal symbol of the page's language, rest: options (--json, --bom,
# --encoding=E; --sheet with its own)
compare() {
  local file=$1 locale=$2 symbol=$3 s_native=0 s_web=0
  shift 3
  local options=("$@") native_args=() option
  for option in "${options[@]}"; do
    case $option in
      --sheet) ;;
      *) native_args+=("$option") ;;
    esac
  done
  local command=batch
  if [[ " ${options[*]} " == *" --sheet "* ]]; then
    command=sheet
  fi
  local name="$file ${options[*]} ($locale)"
  if [ "$command" = sheet ]; then
    native_in "$locale" sheet "${native_args[@]}" "$file" >native.out 2>native.err || s_native=$?
  else
    native_in "$locale" "${native_args[@]}" batch "$file" >native.out 2>native.err || s_native=$?
  fi
  node "$here/run_batch.mjs" "$page" "$file" "$file" "$symbol" "${options[@]}" >web.out 2>web.err || s_web=$?
  if [ "$s_native" != "$s_web" ]; then
    echo "FAIL $name: exit status $s_web, the native command's $s_native"; failures=$((failures + 1)); return
  fi
  if ! shown_by_page; then
    echo "FAIL $name"; failures=$((failures + 1)); return
  fi
  # native.out against web.out, native.shown against web.err
  for streams in out:out shown:err; do
    if ! cmp -s "native.${streams%:*}" "web.${streams#*:}"; then
      diff "native.${streams%:*}" "web.${streams#*:}" | head -n 10 || true
      echo "FAIL $name: standard ${streams#*:} differs"; failures=$((failures + 1)); return
    fi
  done
  passes=$((passes + 1))
  echo "ok   $name: identical ($(wc -l <native.out) lines out, $(wc -c <native.err) bytes of message, status $s_native)"
}

for option in "" --json; do
  compare point.csv zh_CN.UTF-8 . $option
  compare comma.csv de_DE.UTF-8 , $option
  compare point.csv de_DE.UTF-8 , $option
done
for file in unterminated.csv header.csv five-fields.csv long-field.csv unknown-page.csv not-utf8.csv empty.csv \
  bom-crlf.csv; do
  compare "$file" zh_CN.UTF-8 .
done
compare unterminated.csv zh_CN.UTF-8 . --json
for file in own-utf8.csv own-gb18030.csv; do
  for option in "" --json --bom; do
    compare "$file" zh_CN.UTF-8 . $option
  done
  compare "$file" zh_CN.UTF-8 . --sheet --fire-codes --project='某住宅楼<给水>' --designer=张工 --date=2026-12-16
done
compare own-gb18030.csv zh_CN.UTF-8 . --encoding=gb18030
compare own-gb18030.csv zh_CN.UTF-8 . --encoding=utf-8
compare neither.csv zh_CN.UTF-8 .
for file in euro.csv euro-tags.csv; do
  compare "$file" zh_CN.UTF-8 .
  compare "$file" zh_CN.UTF-8 . --sheet --date=2026-12-18
done
for file in floors-gb18030.csv floor-guessed.csv shuan-zhu-shui.csv pasted-line-2.csv pasted-line-42.csv \
  pasted-past-64k.csv pasted-utf8.csv utf16le-tabs.csv utf16be-mark.csv utf16le-no-mark.csv utf16be-no-mark.csv \
  utf16-cut.csv stray-byte.csv; do
  compare "$file" zh_CN.UTF-8 .
done
compare pasted-utf8.csv zh_CN.UTF-8 . --sheet --date=2027-01-05
compare utf16le-tabs.csv zh_CN.UTF-8 . --sheet --date=2027-01-05
for basis in "" --basis=gb50974 --basis=manual; do
  for option in "" --json; do
    compare basis.csv zh_CN.UTF-8 . $basis $option
  done
  compare basis.csv zh_CN.UTF-8 . --sheet $basis --fire-codes --project=消火栓 --date=2026-12-18
done
compare basis.csv zh_CN.UTF-8 . --sheet --basis=gb50974 --date=2026-12-18
compare point.csv zh_CN.UTF-8 . --basis=gb50974
compare neither.csv zh_CN.UTF-8 . --sheet --date=2026-12-16
compare unterminated.csv zh_CN.UTF-8 . --sheet --date=2026-12-16
# The GB18030 file is the UTF-8 one, row for row.
env -i LC_ALL=C.UTF-8 "$native" batch own-utf8.csv >utf8.out
env -i LC_ALL=C.UTF-8 "$native" batch own-gb18030.csv >gb18030.out
if cmp -s utf8.out gb18030.out && grep -q '消火栓' gb18030.out; then passes=$((passes + 1)); else
  echo "FAIL the GB18030 file does not give the UTF-8 file's rows"; failures=$((failures + 1)); fi

# A malformed file must have given its message, in Chinese: the comparison proves nothing otherwise.
native_in zh_CN.UTF-8 batch unterminated.csv >/dev/null 2>native.err || true
if grep -q '^orifice-calc：unterminated.csv：第201行：引号中的字段没有结束引号$' native.err; then
  passes=$((passes + 1)); else
  echo "FAIL the malformed file gave no message naming its line"; failures=$((failures + 1)); fi
# Nor where the rows reach no report or no input error.
env -i LC_ALL=de_DE.UTF-8 "$native" batch comma.csv >native.out
if grep -q ',Report,' native.out && grep -q ',InputError,' native.out && grep -q ',NoChange,' native.out; then passes=$((passes + 1)); else
  echo "FAIL comma.csv does not reach every outcome"; failures=$((failures + 1)); fi

# The basis file reaches each basis, the restrictor and the codes' input errors
# (with the fire codes, in the sheet), or its comparisons prove little.
env -i LC_ALL=C.UTF-8 "$native" --json --fire-codes --basis gb50974 batch basis.csv >native.out
if grep -q '"basis":"gb50974"' native.out && grep -q '"kind":"restrictor"' native.out &&
  grep -q '"focusField":"InnerField"' native.out && grep -q '"focusField":"FlowField"' native.out &&
  grep -q '"focusField":"BasisField"' native.out && grep -q ',manual,' <(env -i LC_ALL=C.UTF-8 "$native" batch basis.csv)
then passes=$((passes + 1)); else
  echo "FAIL basis.csv does not reach each basis, the restrictor and the codes' input errors"; failures=$((failures + 1)); fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
