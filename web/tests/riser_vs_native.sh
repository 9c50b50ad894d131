#!/usr/bin/env bash
# The riser walk in the web page's module against the build machine's
# orifice-calc: the same riser files (a riser of sixteen floors and an outlet
# below the supply, the engineer's own columns in GB18030, rows in any order,
# the decimal comma, outlets that need no plate, a plate, a restrictor or a
# valve, that are under the minimum or out of the supply's reach) and the
# same riser's data, run through the module exactly as the page holds it
# (under node) and through the native command, as CSV, Excel's CSV, JSON and
# the sheet; and every kind of refusal (each datum of the riser, each field
# of a row, a malformed or oversized file). Standard output, standard error
# and exit status must be the same to the byte, the messages as the page
# shows them: the module's in Chinese, the native command's in a Chinese
# locale less the "orifice-calc：" in front.
# Usage: riser_vs_native.sh PAGE ORIFICE_CALC
set -euo pipefail
page=$(realpath "$1")
native=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=native_chinese.sh
source "$here/native_chinese.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

python3 - <<'PY'
import io

def table(rows, line_end="\n"):
    return "".join(",".join(row) + line_end for row in rows)

head = ["编号", "楼层", "elevation", "size", "inner", "flow"]
# Every 3 m from 0 to 45 m, and one outlet 6 m below the floor, 1 m below the supply.
floors = [["XHL-1", "B1", "-6", "DN65", "68", "5"]] + \
    [["XHL-1", f"{k + 1}F", str(3 * k), "DN65", "68", "5"] for k in range(16)]
open("riser.csv", "w", encoding="utf-8", newline="").write(table([head] + floors))
# As a spreadsheet on a Chinese Windows saves it: GB18030, CR LF, own columns
# around the four, Chinese floors, the rows from the bottom up and shuffled,
# a quoted cell with a comma, a tag of four-byte characters.
own = [["备注", "elevation", "楼层", "size", "flow", "编号", "inner"]]
for k, (tag, floor, z, size, inner, flow) in enumerate(floors):
    own.append(["\"消火栓, 试验\"" if k % 5 == 0 else "𠀀栓", z, f"{floor}层", size, flow, f"{tag} {floor}", inner])
own = [own[0]] + own[1::2] + own[2::2]
open("own-gb18030.csv", "wb").write(table(own, "\r\n").encode("gb18030"))
open("own-utf8.csv", "wb").write(b"\xef\xbb\xbf" + table(own, "\r\n").encode("utf-8"))
# One Chinese floor in GB18030: too little text to be sure, said so.
open("guess.csv", "wb").write(table([["floor", "elevation", "size", "inner", "flow"], ["1楼", "3", "DN65", "68", "5"]])
                              .encode("gb18030"))
# What a riser reaches: high outlets under the minimum and out of reach, a
# DN100 branch, a small branch whose plate breaks the codes' limits, a tall
# drop that only a valve removes, two outlets at one elevation.
reach = [["tag", "elevation", "size", "inner", "flow"],
         ["top", "95", "DN65", "68", "5"], ["roof", "60", "DN65", "68", "5"], ["low", "52", "DN65", "68", "5"],
         ["ZP-1", "10", "DN100", "100", "10"], ["DN50", "-20", "DN50", "53", "2.5"],
         ["pit", "-150", "DN65", "68", "5"], ["twin-a", "20", "DN65", "68", "5"], ["twin-b", "20", "DN80", "80", "6"],
         ["DN40", "-60", "DN40", "41", "6"], ["DN20", "-40", "DN20", "21", "2"],
         ["spaced", " 30 ", "DN65", "68", "5"]]
open("reach.csv", "w", encoding="utf-8", newline="").write(table(reach))
# The decimal comma: numbers quoted, as a German spreadsheet writes them.
comma = [["tag", "elevation", "size", "inner", "flow"]] + \
    [[f"F{k}", f"\"{3 * k},5\"", "DN65", "\"68,0\"", "\"5,0\""] for k in range(12)]
open("comma.csv", "w", encoding="utf-8", newline="").write(table(comma))

# Refusals: a field of a row (at a line past the first), the header, the file.
bad = {
    "elevation-3f.csv": (5, ["A", "5F", "3F", "DN65", "68", "5"]),
    "elevation-empty.csv": (3, ["A", "2F", "", "DN65", "68", "5"]),
    "size-unknown.csv": (9, ["A", "8F", "21", "管径65", "68", "5"]),
    "size-empty.csv": (4, ["A", "3F", "6", "", "68", "5"]),
    "inner-text.csv": (6, ["A", "5F", "12", "DN65", "6x8", "5"]),
    "inner-wider.csv": (2, ["A", "1F", "0", "DN150", "150", "5"]),
    "flow-zero.csv": (7, ["A", "6F", "15", "DN65", "68", "0"]),
    "flow-negative.csv": (8, ["A", "7F", "18", "DN65", "68", "-5"]),
    "elevation-far.csv": (3, ["A", "2F", "1200", "DN65", "68", "5"]),
    "fields-few.csv": (4, ["A", "3F", "6", "DN65", "68"]),
}
for name, (line, row) in bad.items():
    rows = [head] + floors[:16]
    rows.insert(line - 1, row)
    open(name, "w", encoding="utf-8", newline="").write(table(rows))
open("no-flow-column.csv", "w").write(table([head[:-1]] + [r[:-1] for r in floors]))
open("twice-size.csv", "w").write(table([head + ["size"]] + [r + ["DN65"] for r in floors]))
open("header-only.csv", "w").write(table([head]))
open("empty.csv", "w").write("")
open("unterminated.csv", "w").write(table([head] + floors[:5]) + 'XHL-1,6F,"15,DN65,68,5\n')
open("not-utf8.csv", "wb").write(table([head] + floors[:3]).encode() + b"XHL-1,4F,9\xff,DN65,68,5\n")
open("1001-outlets.csv", "w").write(table([head] + [["A", "", str(k % 90), "DN65", "68", "5"] for k in range(1001)]))
open("1000-outlets.csv", "w").write(table([head] + [["A", "", str(k % 90), "DN65", "68", "5"] for k in range(1000)]))
open("big-fields.csv", "w").write(table([["a", "b", "c"] + head] + [["x" * 4000] * 3 + r for r in floors * 50]))
PY

failures=0
passes=0
riser=(--supply=0.90 --at=-5 --riser-inner=106 --riser-flow=10 --c=120 --local=0.2)
# $1 file, $2 locale of the native run's numbers (its messages are Chinese),
# $3 decimal symbol of the page's language, rest: the riser's options, each
# in one word.
compare() {
  local file=$1 locale=$2 symbol=$3 s_native=0 s_web=0
  shift 3
  local name="$file $* ($locale)"
  native_in "$locale" riser --basis gb50974 "$@" "$file" >native.out 2>native.err || s_native=$?
  node "$here/run_riser.mjs" "$page" "$file" "$file" "$symbol" "$@" >web.out 2>web.err || s_web=$?
  if [ "$s_native" != "$s_web" ]; then
    echo "FAIL $name: exit status $s_web, the native command's $s_native"
    head -c 300 web.err
    failures=$((failures + 1))
    return
  fi
  if ! shown_by_page; then
    echo "FAIL $name"
    failures=$((failures + 1))
    return
  fi
  # native.out against web.out, native.shown against web.err
  for streams in out:out shown:err; do
    if ! cmp -s "native.${streams%:*}" "web.${streams#*:}"; then
      diff "native.${streams%:*}" "web.${streams#*:}" | head -n 10 || true
      echo "FAIL $name: standard ${streams#*:} differs"
      failures=$((failures + 1))
      return
    fi
  done
  passes=$((passes + 1))
  echo "ok   $name: identical ($(wc -l <native.out) lines out, $(wc -c <native.err) bytes of message, status $s_native)"
}

sheet=(--sheet --project='某住宅楼<给水>' --designer=张工 --checker= --date=2027-01-05)
for file in riser.csv own-gb18030.csv own-utf8.csv reach.csv guess.csv 1000-outlets.csv; do
  for output in "" --json --bom "--json --bom"; do
    # shellcheck disable=SC2086 # the output's options are words
    compare "$file" zh_CN.UTF-8 . "${riser[@]}" $output
    # shellcheck disable=SC2086
    compare "$file" zh_CN.UTF-8 . "${riser[@]}" $output --fire-codes
  done
  compare "$file" zh_CN.UTF-8 . "${riser[@]}" "${sheet[@]}"
  compare "$file" zh_CN.UTF-8 . "${riser[@]}" --fire-codes "${sheet[@]}"
done
# The ceiling, the target and the minimum given; the defaults given as the page's fields hold them.
compare riser.csv zh_CN.UTF-8 . "${riser[@]}" --ceiling=0.50 --minimum=0.35
compare riser.csv zh_CN.UTF-8 . "${riser[@]}" --ceiling=0.50 --minimum=0.35 --fire-codes "${sheet[@]}"
compare reach.csv zh_CN.UTF-8 . "${riser[@]}" --ceiling=0.45 --target=0.40 --minimum=0.25 --fire-codes
compare reach.csv zh_CN.UTF-8 . "${riser[@]}" --ceiling=0.60 --target=0.30 --fire-codes "${sheet[@]}"
compare reach.csv zh_CN.UTF-8 . --supply=2.4 --at=-100 --riser-inner=150 --riser-flow=40 --c=100 --local=0.3 --fire-codes
# Encodings told.
compare own-gb18030.csv zh_CN.UTF-8 . "${riser[@]}" --encoding=gb18030 --fire-codes
compare own-gb18030.csv zh_CN.UTF-8 . "${riser[@]}" --encoding=utf-8
compare own-utf8.csv zh_CN.UTF-8 . "${riser[@]}" --encoding=gb18030
compare guess.csv zh_CN.UTF-8 . "${riser[@]}" --encoding=gb18030 --json
# The decimal comma.
comma=("--supply=0,90" "--at=-5,5" "--riser-inner=106,0" "--riser-flow=10" "--c=120" "--local=0,2")
compare comma.csv de_DE.UTF-8 , "${comma[@]}" --fire-codes
compare comma.csv de_DE.UTF-8 , "${comma[@]}" --ceiling=0,55 --json
compare comma.csv de_DE.UTF-8 , "${comma[@]}" --fire-codes --sheet --date=2027-01-05
compare comma.csv de_DE.UTF-8 , "${riser[@]}"
compare riser.csv de_DE.UTF-8 , "${comma[@]}"
# Each datum of the riser refused, by its option and label.
for wrong in --supply=9O --supply=0 --supply=12 --at=abc --at=-1001 --riser-inner=0 --riser-inner=1,5 \
  --riser-flow=-1 --riser-flow=2000 --c=200 --c=59.9 --local=2 --local=-0.1 --ceiling=x --ceiling=0 \
  --target=0.6 --target=0 --minimum=0.6 --minimum=-1 "--supply= 0.90"; do
  compare riser.csv zh_CN.UTF-8 . "${riser[@]}" "$wrong"
done
compare riser.csv zh_CN.UTF-8 . "${riser[@]}" --ceiling=0.40 --target=0.45
# Each field of a row, the header and the file refused, with its line.
for file in elevation-3f.csv elevation-empty.csv size-unknown.csv size-empty.csv inner-text.csv inner-wider.csv \
  flow-zero.csv flow-negative.csv elevation-far.csv fields-few.csv no-flow-column.csv twice-size.csv header-only.csv \
  empty.csv unterminated.csv not-utf8.csv 1001-outlets.csv big-fields.csv; do
  compare "$file" zh_CN.UTF-8 . "${riser[@]}"
done
compare elevation-3f.csv zh_CN.UTF-8 . "${riser[@]}" "${sheet[@]}"
compare own-utf8.csv zh_CN.UTF-8 . "${riser[@]}" --encoding=gb18030 --json

# The comparisons prove little unless the files reach what they are for:
# each need and device, the notes under the minimum, a guess said, refusals
# that name their line and field.
# $1 what, $2 a pattern that standard output or error must hold, rest: the command's arguments.
reaches() {
  local what=$1 pattern=$2
  shift 2
  native_in zh_CN.UTF-8 riser --basis gb50974 "$@" >reach.out 2>&1 || true
  if grep -q -- "$pattern" reach.out; then
    passes=$((passes + 1))
  else
    echo "FAIL the corpus does not reach $what"
    failures=$((failures + 1))
  fi
}
reaches "an outlet with no plate" ',none,' "${riser[@]}" riser.csv
reaches "a plate" ',reduce,[0-9.]*,plate,' "${riser[@]}" riser.csv
reaches "the restrictor below the supply" 'B1,-6,.*,restrictor,' "${riser[@]}" --fire-codes riser.csv
reaches "a valve" ',valve,' --supply=2.4 --at=-100 --riser-inner=150 --riser-flow=40 --c=100 --local=0.3 --fire-codes \
  reach.csv
reaches "an outlet out of reach" ',unreachable,' "${riser[@]}" reach.csv
reaches "an outlet under the minimum" '小于最低动压' "${riser[@]}" reach.csv
reaches "the guess said" '：提示：中文字太少，无法确定是UTF-8还是GB18030' "${riser[@]}" guess.csv
reaches "the GB18030 file's floors" '1F层' "${riser[@]}" own-gb18030.csv
reaches "an elevation refused at its line" '^orifice-calc：elevation-3f.csv：第5行：标高(elevation)不是数："3F"$' "${riser[@]}" \
  elevation-3f.csv
reaches "a datum refused by its option" '^orifice-calc：供水点动压（--supply）不是数："9O"$' "${riser[@]}" \
  --supply=9O riser.csv
reaches "the outlets' limit" '：一个立管文件最多1000个栓口（请拆分文件）$' "${riser[@]}" 1001-outlets.csv
reaches "the fields' limit" '：一个立管文件的字段最多[0-9]* MiB（请缩短自有列）$' "${riser[@]}" big-fields.csv

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
